// The source's pay items: new ones are inserted, typed by the operator and
// given a data column each in t_PANewData. A work column "tempsign" marks
// the rows this run inserted; it is dropped again however the phase ends.
// A source name longer than the target's name column is cut to fit (and
// logged); the item is then known by the cut name everywhere.
#include "upgrade/payroll_cashier/clsEboPa.h"

#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwConvert.h"
#include "platform/PnwDictionary.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"
#include "upgrade/payroll_cashier/PayrollDataTypes.h"
#include "upgrade/payroll_cashier/PayrollSession.h"

namespace {

const QString kData = QStringLiteral("工资项目");

// Width of t_PAItem.FItemName: a source item stands there as the first 80
// characters of its name (the statements below write it as left(...,80)).
constexpr int kNameWidth = 80;

// Column numbers start after FPA1005 (the range the base account set
// keeps for its own items).
constexpr int kLowestColumnNumber = 1005;

// The new items in the source's order, so that their identifiers follow it.
const char *const kInsertNewItems = R"(declare @FEmpField nvarchar(80)
declare @FisPayRollData bit
declare @FitemName nvarchar(80)
declare @FSNO smallint
declare PaItem_Cursor cursor for select FEmpField,FisPayRollData,left(FitemName,80),FSNO from ais_PAItem where left(FitemName,80) not in (select FitemName from t_PAItem) order by FItemID
open PaItem_Cursor
fetch next from PaItem_Cursor into @FEmpField,@FisPayRollData,@FitemName,@FSNO
while @@fetch_status=0
begin
insert into t_PAItem(FisPayRollData,FitemName,FSNO,tempsign,FFieldType) values(@FisPayRollData,@FitemName,@FSNO,1,1)
fetch next from PaItem_Cursor into @FEmpField,@FisPayRollData,@FitemName,@FSNO
end
close PaItem_Cursor
deallocate PaItem_Cursor
)";

// The answer (1-based) that types the item of that name: the one given
// under its own name, else the first whose name matches once the edition's
// prefix is taken out; 0 for none. Two items whose names differ only by the
// prefix thus each keep their own answer.
int answerFor(const PnwList &answer, const QString &itemName) {
    const auto answeredName = [&answer](int k) {
        return PnwConvert::ToText(answer.DictionaryItem(k).Item(QStringLiteral("FitemName")), QString());
    };
    // Two items whose names differ only by blanks are two rows of the
    // dialog, each with its own answer: the one spelled as the item first.
    for (int k = 1; k <= answer.Count(); ++k)
        if (answeredName(k) == itemName) return k;
    const QString trimmed = itemName.trimmed();
    const QString matched = PayrollMatchName(itemName);
    int first = 0;
    for (int k = 1; k <= answer.Count(); ++k) {
        const QString answered = answeredName(k);
        if (answered.trimmed() == trimmed) return k;
        if (first == 0 && PayrollMatchName(answered) == matched) first = k;
    }
    return first;
}

// One run of the phase on its session: the work column added, the new
// items inserted, typed and given their columns, the work column dropped.
class NewPayItems {
public:
    explicit NewPayItems(PayrollSession &session) : m_session(session) {}

    // Everything up to the clean-up; 0, 1 when names were cut, 2 when a
    // statement failed (logged).
    int bringIn();
    // The work column's clean-up. Each statement's failure is logged and
    // the run goes on; the constraint is dropped only when its name was
    // read. False when one failed.
    bool dropWorkColumn();

private:
    void addWorkColumn();
    bool logCutNames();
    PnwList askDataTypes(ado::Recordset &toType);
    DataTypeValues::ItemValues newItemValues();
    // Types the new items as answered and gives each a data column; the
    // number of items typed.
    int typeNewItems(ado::Recordset &items, const PnwList &answer);
    void typeItem(int itemId, const PnwDictionary &answered, bool needsColumn);
    int highestColumnNumber();
    int highestSequence();

    PayrollSession &m_session;
    QString m_constraintName;
};

int NewPayItems::bringIn() {
    try {
        int result = 0;
        addWorkColumn();
        // The dialog's rows, read as the runner reads them ahead.
        ado::Recordset toType = m_session.execute(NewPayItemsQuery());
        m_session.execute(SqlBatch(kInsertNewItems));
        if (logCutNames()) result = 1;
        const PnwList answer = askDataTypes(toType);
        ado::Recordset items =
            m_session.execute(QStringLiteral("select FitemId,FItemName,FEmpField from t_PaItem where tempsign=1 "
                                             "order by FitemId"));
        // With no new item there is nothing to count: the phase only
        // removes its work column.
        if (items.RecordCount() < 1) return result;
        const int converted = typeNewItems(items, answer);
        WriteUpgradeLog(QStringLiteral("工资项目升级"), QStringLiteral("升级成功数目：") + QString::number(converted),
                        QString(), 0);
        return result;
    } catch (const std::exception &e) {
        LogPayrollFailure(kData, e, m_session.lastStatement());
        return 2;
    }
}

void NewPayItems::addWorkColumn() {
    m_session.execute(QStringLiteral("alter table  t_paitem add tempsign int default(0) "));
    ado::Recordset names = m_session.execute(
        QStringLiteral("select b.name as name from syscolumns a,sysobjects b where a.id=object_id('t_paitem') \r\n"
                       "and b.id=a.cdefault and a.name='tempsign' and b.name like 'DF%'"));
    m_constraintName = record::text(names, QStringLiteral("name"));
}

bool NewPayItems::dropWorkColumn() {
    bool clean = true;
    QStringList statements;
    if (!m_constraintName.isEmpty())
        statements << SqlText(QStringLiteral("alter table t_paitem drop constraint  {constraint}"))
                          .raw(QStringLiteral("constraint"), m_constraintName)
                          .str();
    statements << QStringLiteral("alter  table t_paitem drop column tempsign ");
    for (const QString &sql : statements) {
        try {
            m_session.execute(sql);
        } catch (const std::exception &e) {
            LogPayrollFailure(kData, e, sql);
            clean = false;
        }
    }
    return clean;
}

// Logs each new item whose name was cut to fit; true when there was one.
bool NewPayItems::logCutNames() {
    ado::Recordset rs = m_session.execute(
        QStringLiteral("select FItemID,FitemName,len(FitemName) as FLength from ais_PAItem where len(FitemName)>80 "
                       "and left(FitemName,80) in (select FitemName from t_PAItem where tempsign=1) order by FItemID"));
    if (rs.RecordCount() == 0) return false;
    const QString width = QString::number(kNameWidth);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        WriteUpgradeLog(PayrollProject(),
                        QStringLiteral("工资项目（项目号 ") + record::text(rs, QStringLiteral("FItemID")) +
                            QStringLiteral("）“") + record::text(rs, QStringLiteral("FitemName")) +
                            QStringLiteral("”的名称有") + record::text(rs, QStringLiteral("FLength")) +
                            QStringLiteral("个字符，超过") + width + QStringLiteral("个字符，已截断为前") + width +
                            QStringLiteral("个字符"),
                        QString(), 1);
    return true;
}

// The operator's answer on the new items' data types (none without a new
// item).
PnwList NewPayItems::askDataTypes(ado::Recordset &toType) {
    if (toType.RecordCount() < 1) return PnwList();
    return AskPayrollDataTypes(toType, newItemValues());
}

// The source values of the new items, by the items' names: what their
// data types must hold.
DataTypeValues::ItemValues NewPayItems::newItemValues() {
    ado::Recordset rs =
        m_session.execute(PayItemValuesQuery(QStringLiteral("in (select FitemName from t_PAItem where tempsign=1)")));
    DataTypeValues::ItemValues values;
    if (rs.RecordCount() == 0) return values;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        values[record::text(rs, QStringLiteral("FitemName"))] << record::text(rs, QStringLiteral("Fdata"));
    return values;
}

int NewPayItems::typeNewItems(ado::Recordset &items, const PnwList &answer) {
    int converted = 0;
    for (items.MoveFirst(); !items.Eof(); items.MoveNext()) {
        const int k = answerFor(answer, record::text(items, QStringLiteral("FItemName")));
        if (k == 0) continue;
        typeItem(record::integer(items, QStringLiteral("FitemId")), answer.DictionaryItem(k),
                 record::text(items, QStringLiteral("FEmpField")).isEmpty());
        ++converted;
    }
    items.Close();
    return converted;
}

void NewPayItems::typeItem(int itemId, const PnwDictionary &answered, bool needsColumn) {
    const QString answeredName = PnwConvert::ToText(answered.Item(QStringLiteral("FitemName")), QString());
    const int code = answered.Item(QStringLiteral("FdataType")).toInt();
    const PayrollDataType type = PayrollDataTypeOf(code);
    m_session.execute(SqlText(QStringLiteral("update t_PaItem set FdataType={FdataType},FFieldSize={FFieldSize},"
                                             "Fweisu={Fweisu} ,Fattrib={Fattrib}  where FitemId = {FitemId} and  "
                                             "tempsign=1"))
                          .arg(QStringLiteral("FdataType"), code)
                          .arg(QStringLiteral("FFieldSize"), type.fieldSize)
                          .arg(QStringLiteral("Fweisu"), type.decimals)
                          .arg(QStringLiteral("Fattrib"), PayrollItemAttribute(answeredName))
                          .arg(QStringLiteral("FitemId"), itemId)
                          .str());
    if (!needsColumn) return;
    const QString column = QStringLiteral("FPA") + QString::number(highestColumnNumber() + 1);
    const int sequence = highestSequence() + 1;
    m_session.execute(SqlText(QStringLiteral("update t_PaItem set FEmpField= {FEmpField},  FSno= {FSno}  where  "
                                             "FitemId = {FitemId}"))
                          .text(QStringLiteral("FEmpField"), column)
                          .arg(QStringLiteral("FSno"), sequence)
                          .arg(QStringLiteral("FitemId"), itemId)
                          .str());
    m_session.execute(SqlText(QStringLiteral(" alter table t_PANewData add {FEmpField} {columnType}"))
                          .raw(QStringLiteral("FEmpField"), column)
                          .raw(QStringLiteral("columnType"), type.columnType)
                          .str());
}

// The largest number behind "FPA" among the items' columns, at least 1005
// (also when no item has such a column yet).
int NewPayItems::highestColumnNumber() {
    ado::Recordset rs = m_session.execute(QStringLiteral(
        "SELECT max( case when ascii(substring(FempField,4,len(FempField)))>=48 and "
        "ascii(substring(FempField,4,len(FempField)))<=57 then cast(substring(FempField,4,len(FempField)) as int) "
        "end) as MAXFempFieldID FROM t_PAItem   where left(FempField,3)='FPA' "));
    if (rs.Eof()) return kLowestColumnNumber;
    return std::max(record::integer(rs, QStringLiteral("MAXFempFieldID"), kLowestColumnNumber), kLowestColumnNumber);
}

int NewPayItems::highestSequence() {
    ado::Recordset rs = m_session.execute(QStringLiteral("SELECT max(Fsno) as MAXFSno FROM t_PAItem "));
    return rs.Eof() ? 0 : record::integer(rs, QStringLiteral("MAXFSno"));
}

}  // namespace

int clsEboPa::UpgradePayItems(StepKit &kit) {
    return RunPayrollPhase(kit, kData, [](PayrollSession &session) {
        NewPayItems items(session);
        int result = items.bringIn();
        if (!items.dropWorkColumn()) result = 2;
        return result;
    });
}
