#include "accounts/AISINFO.h"

#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "foundation/TextLog.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"

AISINFO::AISINFO() = default;
AISINFO::~AISINFO() = default;

bool AISINFO::UpdateAISINFO(ProgressBar *objProBar) {
    bool result = false;
    try {
        m_Connection = std::make_unique<ado::Connection>();
        m_Connection->Open(ConnectionString);
        CurrYear = 0;
        CurrPeriod = 0;
        m_TruncatedKeys.clear();
        const QString general = QStringLiteral("General"), ic = QStringLiteral("IC");
        SetProfileValue(general, QStringLiteral("CompanyName"), CompanyName);
        SetProfileValue(general, QStringLiteral("CompanyPhone"), CompanyPhone);
        SetProfileValue(general, QStringLiteral("CompanyAddress"), CompanyAddress);
        SetProfileValue(general, QStringLiteral("CompanyType"), QString::number(CompanyType));
        SetProfileValue(general, QStringLiteral("Description"), Description);
        SetProfileValue(ic, QStringLiteral("ZanguVoucher"), QStringLiteral("0"));
        SetProfileValue(ic, QStringLiteral("UnderStock"), QString::number(UnderStock));
        SetProfileValue(ic, QStringLiteral("AuditChoice"), QStringLiteral("1"));
        DeleteProfileValue(ic, QStringLiteral("CloseInModule"));
        SetProfileValue(ic, QStringLiteral("UPSTOCKWHENSAVE"), QString::number(InvUp));
        SetProfileValue(QStringLiteral("FA"), QStringLiteral("FALinkedGL"), QStringLiteral("1"));
        SetProfileValue(ic, QStringLiteral("AutoRSupplyWhenPOS"), QStringLiteral("0"));
        SetProfileValue(ic, QStringLiteral("IsUsePurPrcMgr"), QStringLiteral("1"));
        SetProfileValue(ic, QStringLiteral("CQtyLargerSEQty"), QStringLiteral("0"));
        SetProfileValue(ic, QStringLiteral("StrictToPPBOM"), QStringLiteral("0"));
        SetProfileValue(ic, QStringLiteral("AllowHook"), QStringLiteral("0"));
        SetProfileValue(ic, QStringLiteral("MakeZanGuVoucher"), QStringLiteral("1"));
        result = UpgradeDB(objProBar, ConnectionString);
        m_Connection->Close();
        m_Connection.reset();
    } catch (const ado::AdoError &e) {
        m_LastError = e.description();
        WriteTextLog(e.description());
        return false;
    } catch (const std::exception &e) {
        m_LastError = QString::fromLocal8Bit(e.what());
        WriteTextLog(m_LastError);
        return false;
    }
    return result;
}

void AISINFO::SetProfileValue(const QString &category, const QString &key, const QVariant &value) {
    // An overlong value would make the server refuse the row; the caller
    // reports the cut.
    QString text = value.toString();
    if (text.size() > kProfileValueWidth) {
        text.truncate(kProfileValueWidth);
        m_TruncatedKeys.append(key);
    }
    const QString sql =
        SqlText(SqlBatch(R"sql( If not exists(Select * from t_SystemProfile Where FCategory={FCategory} and FKey={FKey})
     INSERT INTO t_SystemProfile(FCategory,FKey,FValue,FReadonly,FDescription)
     VALUES ({FCategory},{FKey},{FValue},1,'')
 Else
     Update t_SystemProfile Set FValue={FValue} Where FCategory={FCategory} and FKey={FKey}
)sql"))
            .text("FCategory", SqlEmptyIfNull(category))
            .text("FKey", SqlEmptyIfNull(key))
            .text("FValue", SqlEmptyIfNull(text));
    writeProfileRow(sql, QStringLiteral("写入t_SystemProfile的FValue"), category, key);
}

QString AISINFO::GetProfileValue(const QString &category, const QString &key, const QVariant &defaultValue) {
    try {
        ado::Recordset rs =
            m_Connection->Execute(SqlText("Select * from t_SystemProfile Where FCategory={FCategory} and FKey={FKey}")
                                      .text("FCategory", SqlEmptyIfNull(category))
                                      .text("FKey", SqlEmptyIfNull(key)));
        if (rs.State() == 0 || rs.Eof()) return defaultValue.toString();
        const QVariant value = rs.value(QStringLiteral("FValue"));
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    } catch (...) {
        return defaultValue.toString();
    }
}

void AISINFO::DeleteProfileValue(const QString &category, const QString &key) {
    writeProfileRow(SqlText("Delete From t_SystemProfile WHERE  FCategory={FCategory} AND Fkey={FKey}\r\n")
                        .text("FCategory", SqlEmptyIfNull(category))
                        .text("FKey", SqlEmptyIfNull(key)),
                    QStringLiteral("删除t_SystemProfile的行"), category, key);
}

void AISINFO::writeProfileRow(const QString &sql, const QString &action, const QString &category, const QString &key) {
    // A refused write would leave the new set with other options than the
    // ones it reports: it fails the creation, naming the row.
    try {
        m_Connection->Execute(sql);
    } catch (const std::exception &e) {
        throw ado::AdoError(ErrorNumber(e), QStringLiteral("AISINFO"),
                            action + QStringLiteral("（FCategory = ") + category + QStringLiteral("，FKey = ") + key +
                                QStringLiteral("）时发生错误：") + ErrorDescription(e));
    }
}

void AISINFO::SetUserMainIsShow(const QString &unused) {
    (void)unused;
    try {
        // Lines ending in a blank: written with their line breaks rather than as a raw literal.
        m_Connection->Execute(QStringLiteral(
            "  if not exists(select 1 from t_UserMainIsShow where FUserID=16394)\r\n"
            " insert t_UserMainIsShow(FUserID,FSubFNCString,FSeperaterPos) select 16394,'(0,1,2,3,4,13,9,10)',6 \r\n"
            " Else\r\n"
            " update t_UserMainIsShow set FSubFNCString='(0,1,2,3,4,13,9,10)',FSeperaterPos=6 where FUserID=16394 "
            "\r\n"));
    } catch (...) {}
}
