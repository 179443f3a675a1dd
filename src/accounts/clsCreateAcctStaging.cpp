// The staging copies: every known source table copied by the server into
// the target as "AIS_" + its name, with the mapping column FZ8InterID.
#include <cerrno>

#include <QSet>

#include "foundation/SqlText.h"
#include "accounts/StagedTables.h"
#include "accounts/clsCreateAcct.h"
#include "foundation/Messages.h"
#include "foundation/ErrorText.h"
#include "foundation/Progress.h"
#include "foundation/SystemCause.h"
#include "platform/PnwError.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoError.h"
#include "foundation/Globals.h"

namespace {

std::unique_ptr<dao::Database> openSource(const QString &source) {
    dao::DBEngine engine;
    engine.SystemDB = clsCreateAcct::WorkgroupFile(source);
    engine.DefaultUser = QStringLiteral("morningstar");
    engine.DefaultPassword = QStringLiteral("tqlarnvezmbhko");
    return engine.OpenDatabase(source);
}

// A table of the source that cannot be staged: the file is damaged there;
// `why`, when given, follows on a line of its own.
PnwError damagedTable(const QString &table, const QString &source, const QString &why = QString()) {
    QString text = clsCreateAcct::DamagedFileMessage(table, source);
    if (!why.isEmpty()) text += kCrLf + why;
    return PnwError(-1, QStringLiteral("InsertTempInit"), text);
}

// A read of the source the system failed: no damage, whatever it stopped.
PnwError readFailed(const QString &table, const QString &source, const QString &cause) {
    return PnwError(-1, QStringLiteral("InsertTempInit"), clsCreateAcct::ReadErrorMessage(table, source, cause));
}

// The source opened for its table definitions; what the system refused is
// told as such, naming no table: opening reads the catalogue and every
// table's definition.
std::unique_ptr<dao::Database> openSourceOrFail(const QString &source) {
    try {
        return openSource(source);
    } catch (const dao::DaoError &e) {
        if (e.number() == dao::kDaoDiskError || e.number() == dao::kDaoCannotOpen)
            throw readFailed(QString(), source, SystemCause(e.systemError()));
        throw;
    }
}

// The cancel that stopped the table loop.
struct StagingCancelled {};

}  // namespace

bool clsCreateAcct::CreateStagingTables(ProgressBar *PoBar, QLabel *LblObject, const QString &connectString,
                                        QString &failureText) {
    try {
        ado::Connection connection;
        connection.Open(connectString);
        connection.CommandTimeout = 0;
        std::unique_ptr<dao::Database> source = openSourceOrFail(m_Source);
        CheckSourceUnchanged();
        const dao::TableDefs &defs = source->TableDefs();
        const int n = defs.Count();
        SetStatusCaption(LblObject, QStringLiteral("正在创建临时表..."));
        InitProgress(PoBar, n, true);
        QSet<QString> staged;  // upper case
        for (int i = 0; i < n; ++i) {
            const dao::TableDef &def = defs.Item(i);
            const QString t = def.Name();
            if (!IsStagedTable(t)) continue;
            int fieldCount = 0;
            QStringList columns;
            try {
                fieldCount = def.Fields().Count();
                for (int f = 0; f < fieldCount; ++f) columns.append(def.Fields().Item(f).Name());
            } catch (const dao::DaoError &) {
                throw damagedTable(t, m_Source);
            }
            if (fieldCount > 0) {
                // A column the steps read that the table lacks: its name is
                // damaged, and the steps would fail on it much later.
                if (const QString column = MissingSourceColumn(t, columns); !column.isEmpty())
                    throw damagedTable(t, m_Source,
                                       QStringLiteral("表") + t + QStringLiteral("缺少列") + column +
                                           QStringLiteral("。"));
                CheckSourceUnchanged(t);
                const QString error = CopySourceTable(connection, t, false);
                CheckSourceUnchanged(t);
                if (!error.isEmpty()) throw PnwError(-1, QStringLiteral("InsertTempInit"), error);
                staged.insert(t.toUpper());
            }
            SetProgress(PoBar, i);
            LetEventsRun();
            // A cancel leaves an incomplete staging set: not a success.
            if (g_CancelRequested) throw StagingCancelled{};
        }
        // A table the steps read that the file does not list (its catalogue
        // entry damaged) would only be missed much later, or not at all.
        const QStringList missing = MissingSourceTables(staged);
        if (!missing.isEmpty()) throw damagedTable(missing.first(), m_Source);
        // Likewise the property table each custom class names.
        for (ado::Recordset rs = connection.Execute(
                 QStringLiteral("select FObjTableName from AIS_GLCls where FClsID > 3 and FObjTableName is not null"));
             !rs.Eof(); rs.MoveNext()) {
            const QString table = rs.value(QStringLiteral("FObjTableName")).toString();
            if (IsStagedTable(table) && !staged.contains(table.toUpper())) throw damagedTable(table, m_Source);
        }
        connection.Execute(QStringLiteral(" delete AIS_GLVch where FDeleted=1 "));
        connection.Execute(QStringLiteral("update AIS_GLAcct set Fiscash=0 where Fbank=1"));
        connection.Close();
        source->Close();
        SetProgress(PoBar, n);
        return true;
    } catch (const StagingCancelled &) {
        failureText = QStringLiteral("用户取消了创建临时表。");
        return false;
    } catch (const std::exception &e) {
        failureText = QStringLiteral("创建临时表出错，错误原因可能是：") + ErrorDescription(e);
        return false;
    }
}

QString clsCreateAcct::DamagedTableOfOptionsRead() const {
    try {
        openSource(m_Source)->Close();
        return QStringLiteral("GLpref");
    } catch (...) {
        return QStringLiteral("MSysObjects");
    }
}

void clsCreateAcct::CheckSourceUnchanged(const QString &table) const {
    int readError = 0;
    const std::optional<SourceIdentity> now = SourceIdentity::Of(m_Source, &readError);
    // A file the system will not read now may be the same file still.
    if (readError != 0 && readError != ENOENT) throw readFailed(table, m_Source, SystemCause(readError));
    if (now == m_SourceIdentity) return;
    throw PnwError(
        -1, QStringLiteral("InsertTempInit"),
        QStringLiteral("源账套文件") + m_Source +
            QStringLiteral("在创建账套的过程中被替换或改动，升级不能继续。请不要在升级时改动源账套，然后重试。"));
}

QString clsCreateAcct::CopySourceTable(ado::Connection &connection, const QString &table, bool dropOnly) {
    const QString staged = QStringLiteral("AIS_") + table;
    try {
        connection.Execute(SqlText("if exists (select * from dbo.sysobjects where id = object_id({staged}) and "
                                   "OBJECTPROPERTY(id, N'IsUserTable') = 1)\r\ndrop table {stagedName}")
                               .arg("staged", staged)
                               .raw("stagedName", SqlName(staged)));
        if (dropOnly) return QString();
        // The copy's own spelling of the connection (blanks after "Provider="
        // and the password, a line break after the provider).
        const QString source = QStringLiteral("Provider= ") + m_Provider +
                               QStringLiteral(";Password=tqlarnvezmbhko ;User ID=morningstar;Data Source=") +
                               ConnectionValue(m_Source) + QStringLiteral(";Persist Security Info=True;") +
                               QStringLiteral("Jet OLEDB:System database=") + ConnectionValue(WorkgroupFile(m_Source));
        QString copy = SqlText("SELECT * INTO {stagedName}\r\nFROM OpenDataSource( {provider},\r\n{source})...{name}")
                           .raw("stagedName", SqlName(staged))
                           .text("provider", m_Provider)
                           .text("source", source)
                           .raw("name", SqlName(table));
        if (m_UseAce)
            copy.replace(QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
        connection.Execute(copy);
        connection.Execute(SqlText("IF NOT EXISTS(SELECT 1 FROM sysobjects t1 INNER JOIN syscolumns t2 ON t1.id = "
                                   "t2.id WHERE (t1.name = {staged}) AND (t2.name = 'FZ8InterID'))ALTER TABLE "
                                   "{stagedName} ADD FZ8InterID INT default(0)")
                               .text("staged", staged)
                               .raw("stagedName", SqlName(staged)));
        return QString();
    } catch (const ado::AdoError &e) {
        QString text = e.description();
        // A read the system failed is no damage: the file may be sound.
        if ((e.number() == 7330 || e.number() == 7303) && SaysSourceReadFailed(text))
            return ReadErrorMessage(table, m_Source, ServerSystemCause(text)) + kCrLf + text;
        // A row the provider cannot read is damage in the file itself: say
        // so and name the table, whatever provider read it. So is a Null in
        // a column its definition makes Required, which the copy refuses.
        if (e.number() == 7330 || e.number() == 515 || (e.number() == 7303 && SaysSourceDamaged(text)))
            return DamagedFileMessage(table, m_Source) + kCrLf + text;
        if (e.number() == 7303)
            text += kCrLf + QStringLiteral("请在Microsft SQL Server Management Studio中的服务器对象——>访问接口——>"
                                           "Microsoft.Jet.OLEDB.4.0右键属性中的所有钩去掉后重试。");
        return text;
    } catch (const std::exception &e) {
        return ErrorDescription(e);
    }
}

bool clsCreateAcct::DropTempTable(const QString &cnstr) {
    try {
        if (m_Source.isEmpty() && g_UpgradeSettings.Count() > 0)
            m_Source = g_UpgradeSettings.DictionaryItem(1).Item(QStringLiteral("Source")).toString();
        ado::Connection connection;
        connection.Open(cnstr);
        connection.CommandTimeout = 0;
        std::unique_ptr<dao::Database> source = openSource(m_Source);
        for (int i = 0; i < source->TableDefs().Count(); ++i)
            CopySourceTable(connection, source->TableDefs().Item(i).Name(), true);
        connection.Close();
        source->Close();
        return true;
    } catch (...) {
        return false;
    }
}
