// The pay formulas and the pay history. The source keeps one history row
// per employee, period, category and item, the target one row per
// employee, period and source category (all filed under the one target
// category) with a column per item: the rows are inserted first, then the
// source values are written into their items' columns, one statement per
// pay item where that gives the same rows as one statement per value, and
// one per value otherwise. Categories are taken one after another: a row
// keeps the year 0 of its insert until its category's values are in, which
// tells it from the row of another category of the same employee and
// period.
#include "upgrade/payroll_cashier/clsEboPa.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "foundation/Globals.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/AnsiCodec.h"
#include "platform/ado/AdoError.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/payroll_cashier/PayrollSession.h"

namespace {

const QString kHistory = QStringLiteral("工资历史数据");

// The source category of a staged history row; a NULL category is one of
// its own, as grouping makes it.
const QString kCategory = QStringLiteral("isnull(a.Fclsid,-65536)");

// The value rows: a staged value (a) joined through the pay item each
// source item fills (m, see mapPayItems) to that target pay item (c).
const QString kValueRows =
    QStringLiteral("ais_padata a inner join #PayItemOf m on m.FSourceItemID=a.FItemID inner join t_PAItem c on "
                   "c.FItemID=m.FPayItemID");

// A column name as the statement names it: a plain name as it stands,
// anything else bracketed.
QString columnName(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch()) return name;
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

// A column name as the server compares it: case folded, trailing blanks
// left out.
QString looseName(QString name) {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name.toCaseFolded();
}

// A text column of the history as the server measures a value for it:
// varchar in bytes of the code page, nvarchar in UTF-16 units; trailing
// blanks do not count (the server drops them to make a value fit).
struct TextColumn {
    int width = 0;
    bool unicode = false;

    int length(QString value) const {
        while (value.endsWith(QLatin1Char(' '))) value.chop(1);
        return unicode ? int(value.size()) : AnsiCodec::byteLength(value);
    }
    // The longest start of the value that fits, cut on a character boundary.
    QString fitted(const QString &value) const {
        if (!unicode) return AnsiCodec::leftBytes(value, width);
        qsizetype n = std::min<qsizetype>(value.size(), width);
        if (n > 0 && n < value.size() && value.at(n - 1).isHighSurrogate()) --n;
        return value.left(n);
    }
    QString unit() const { return unicode ? QStringLiteral("个字符") : QStringLiteral("字节"); }
};

// The caption is redrawn every so many value rows and after each category.
constexpr int kCaptionEvery = 256;

// Status 2 entry of the rows a part of the phase left out: the description
// followed by their count, with the rows as the detail table.
void logLeftOut(const DetailTable &rows, const QString &description) {
    WriteUpgradeLog(PayrollProject(), description + QString::number(rows.count()), QString(), 2, rows.packed());
}

// One run of the history phase on its session.
class PayHistory {
public:
    PayHistory(StepKit &kit, PayrollSession &session)
        : m_kit(kit), m_session(session),
          m_leftOut(kHistory, {QStringLiteral("职员代码"), QStringLiteral("会计期间"), QStringLiteral("工资项目列"),
                               QStringLiteral("数据"), QStringLiteral("原因")}),
          m_cut(kHistory, {QStringLiteral("职员代码"), QStringLiteral("会计期间"), QStringLiteral("工资项目"),
                           QStringLiteral("工资项目列"), QStringLiteral("原长度"), QStringLiteral("升级后长度")}) {}

    // 0, or 1 when history rows were left out (logged).
    int run();

private:
    bool logUnknownEmployees();
    // Fills #PayItemOf: the target pay item each source item's values go
    // to. Warns of target items that several source items fill; true when
    // there was one.
    bool mapPayItems();
    // The text columns of the history, by their names as the server
    // compares them.
    void readTextColumns();
    // A value cut to fit its text column: the column and the value's length.
    struct Cut {
        const TextColumn *column = nullptr;
        int length = 0;
    };
    // The value as the column takes it: a text too long for a text column
    // cut to fit (cut->column set), any other value as it is.
    QString fittedValue(const QString &column, const QString &value, Cut *cut) const;
    // Notes the current value, cut to fit its column, for the warning.
    void noteCut(const ado::Recordset &values, const QString &column, const Cut &cut, const QString &fitted);
    void logCutValues() const;
    // Inserts the rows of one category and writes its values, which
    // `values` (forward-only) holds from its current row on.
    void bringInCategory(qlonglong category, ado::Recordset &values);
    // Writes the category's values one statement per pay item wherever
    // that gives the rows what one statement per value in the order of the
    // value rows would; the columns (as the items spell them) whose values
    // are all in.
    QSet<QString> writeByItem(qlonglong category);
    // The columns where one cell gets two values of the category: the last
    // value in the order of the value rows must stay, so they go one by one.
    QSet<QString> columnsWithSharedCells(qlonglong category);
    // A query over the value rows ({rows}) of one category ({FCategory}=?).
    ado::Recordset queryCategory(const QString &sql, qlonglong category);
    // Writes the current value into its row and column; why it was left
    // out, or "" when it arrived.
    QString writeValue(const ado::Recordset &values);
    // The caption of the value rows taken so far.
    void showTaken();

    StepKit &m_kit;
    PayrollSession &m_session;
    DetailTable m_leftOut;
    DetailTable m_cut;  // text values cut to their column
    QHash<QString, TextColumn> m_textColumns;
    int m_rows = 0;   // the value rows of every category
    int m_taken = 0;  // the value rows taken so far
};

int PayHistory::run() {
    int result = 0;
    // The value updates key into the staged history by employee number
    // and period; without an index each of them would scan the whole table.
    m_kit.indexStagedCopy(QStringLiteral("create index ix_AIS_PAData_EmpPeriod on ais_padata (FEmpID, FPeriod)"));
    if (logUnknownEmployees()) result = 1;
    if (mapPayItems()) result = 1;
    readTextColumns();

    ado::Recordset categories = m_session.execute(
        SqlText(QStringLiteral("select distinct {FCategory} as FCategory from ais_padata a order by FCategory"))
            .raw(QStringLiteral("FCategory"), kCategory)
            .str());
    // The value rows are walked once, in category order, and grow with the
    // history: they are streamed, and counted apart for the caption.
    m_rows = m_session.execute(SqlText("select count(*) from {rows}").raw("rows", kValueRows)).Fields(0).Value.toInt();
    ado::Recordset values = m_session.stream(
        SqlText(QStringLiteral("select  c.FEmpField,a.Fperiod,a.FempID ,a.Fdata, {FCategory} as FCategory, "
                               "c.FItemName from "
                               "{rows} order by FCategory"))
            .raw(QStringLiteral("FCategory"), kCategory)
            .raw(QStringLiteral("rows"), kValueRows)
            .str());
    showTaken();
    QCoreApplication::processEvents();
    const int categoryCount = categories.RecordCount();
    if (categoryCount > 0) categories.MoveFirst();
    for (int k = 0; k < categoryCount; ++k, categories.MoveNext())
        bringInCategory(record::value(categories, QStringLiteral("FCategory")).toLongLong(), values);
    if (!m_cut.isEmpty()) {
        logCutValues();
        result = 1;
    }
    if (!m_leftOut.isEmpty()) {
        logLeftOut(m_leftOut, QStringLiteral("工资历史数据未能写入的数据行数："));
        result = 1;
    }

    m_session.execute(QStringLiteral(
        "update t_PANewData set FItemDepID=b.FItemDepID,FEmpGroupID=b.FEmpGroupID,FDuty=b.FDuty,FDegree=b.FDegree,"
        "FBankAccount=b.FBankAccount from t_PANewData a left join t_PA_personal b on a.FEmpID=b.FitemID"));
    return result;
}

// Logs the employee numbers of the history that name no payroll employee,
// with their numbers of rows; true when there was one.
bool PayHistory::logUnknownEmployees() {
    ado::Recordset unknown = m_session.execute(
        QStringLiteral("select a.FEmpID,count(*) as FRows from ais_padata a left join t_PA_Item b on "
                       "a.FEmpID=b.FNumber and b.FItemClassID=3 where b.FItemID is null group by a.FEmpID "
                       "order by a.FEmpID"));
    DetailTable employees(kHistory, {QStringLiteral("职员代码"), QStringLiteral("工资数据行数")});
    if (unknown.RecordCount() > 0)
        for (unknown.MoveFirst(); !unknown.Eof(); unknown.MoveNext())
            employees.addRecord(unknown, {QStringLiteral("FEmpID"), QStringLiteral("FRows")});
    if (employees.isEmpty()) return false;
    logLeftOut(employees, QStringLiteral("工资历史数据中的职员代码在职员中不存在，未升级的职员数："));
    return true;
}

// A name as the server keeps it apart from others: trailing blanks do not
// count, letter case and width do.
QString exactName(QString name) {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
}

bool PayHistory::mapPayItems() {
    m_session.execute(QStringLiteral("IF OBJECT_ID(N'tempdb..[#PayItemOf]') IS NOT NULL DROP TABLE #PayItemOf"));
    m_session.execute(QStringLiteral("create table #PayItemOf (FSourceItemID int, FPayItemID int)"));
    // Every target item the server takes for a source item's name. Names
    // compare there without regard to case, so the items phase brings in
    // both of two source items whose names differ only in case, and each
    // would take the other's values too: a source item fills the item
    // spelled exactly as it is, and only where there is none (an item the
    // target held before, spelled otherwise) the first the server matches.
    ado::Recordset pairs = m_session.execute(
        QStringLiteral("select b.FItemID as FSourceItemID,left(b.FItemName,80) as FSourceName,c.FItemID as "
                       "FPayItemID,c.FItemName as FPayName from ais_PAItem b inner join t_PAItem c on "
                       "c.FItemName=left(b.FItemName,80) where b.FItemID is not null order by b.FItemID, c.FItemID"));
    struct Choice {
        QVariant source;
        QString sourceName;
        QVariant payItem;
        QString payName;
        bool exact = false;
    };
    QList<Choice> choices;
    QHash<qlonglong, qsizetype> bySourceItem;  // source item id -> its choice
    if (pairs.RecordCount() > 0)
        for (pairs.MoveFirst(); !pairs.Eof(); pairs.MoveNext()) {
            const QVariant source = record::value(pairs, QStringLiteral("FSourceItemID"));
            const QString sourceName = record::text(pairs, QStringLiteral("FSourceName"));
            const QString payName = record::text(pairs, QStringLiteral("FPayName"));
            const Choice pair{source, sourceName, record::value(pairs, QStringLiteral("FPayItemID")), payName,
                              exactName(payName) == exactName(sourceName)};
            const auto found = bySourceItem.constFind(source.toLongLong());
            if (found == bySourceItem.cend()) {
                bySourceItem.insert(source.toLongLong(), choices.size());
                choices.append(pair);
            } else if (pair.exact && !choices[*found].exact) {
                choices[*found] = pair;
            }
        }
    // Source items that fill one target item: of two values of one cell
    // only one stays.
    QMap<qlonglong, QList<qsizetype>> byPayItem;
    for (qsizetype k = 0; k < choices.size(); ++k) {
        const Choice &choice = choices.at(k);
        m_session.execute(QStringLiteral("insert into #PayItemOf(FSourceItemID,FPayItemID) values(?,?)"),
                          {choice.source, choice.payItem});
        byPayItem[choice.payItem.toLongLong()].append(k);
    }
    bool shared = false;
    for (const QList<qsizetype> &sources : std::as_const(byPayItem)) {
        if (sources.size() < 2) continue;
        QStringList named;
        for (qsizetype k : sources)
            named << QStringLiteral("“") + choices.at(k).sourceName + QStringLiteral("”（项目号 ") +
                         choices.at(k).source.toString() + QStringLiteral("）");
        WriteUpgradeLog(PayrollProject(),
                        QStringLiteral("工资项目") + named.join(QStringLiteral("、")) +
                            QStringLiteral("的工资历史数据都写入工资项目“") + choices.at(sources.first()).payName +
                            QStringLiteral("”，同一职员同一期间各有数据时只保留其中一项。"),
                        QString(), 1);
        shared = true;
    }
    return shared;
}

void PayHistory::readTextColumns() {
    ado::Recordset columns = m_session.execute(
        QStringLiteral("select name,xtype,length from syscolumns where id=object_id('t_PANewData') and xtype in "
                       "(167,231)"));
    if (columns.RecordCount() == 0) return;
    for (columns.MoveFirst(); !columns.Eof(); columns.MoveNext()) {
        const bool unicode = record::integer(columns, QStringLiteral("xtype")) == 231;
        const int bytes = record::integer(columns, QStringLiteral("length"));
        // A column of unlimited length (max) gives no width.
        if (bytes <= 0) continue;
        m_textColumns.insert(looseName(record::text(columns, QStringLiteral("name"))),
                             TextColumn{unicode ? bytes / 2 : bytes, unicode});
    }
}

QString PayHistory::fittedValue(const QString &column, const QString &value, Cut *cut) const {
    *cut = Cut();
    const auto found = m_textColumns.constFind(looseName(column));
    if (found == m_textColumns.cend()) return value;
    const int length = found->length(value);
    if (length <= found->width) return value;
    *cut = Cut{&*found, length};
    return found->fitted(value);
}

void PayHistory::noteCut(const ado::Recordset &values, const QString &column, const Cut &cut, const QString &fitted) {
    const QString unit = cut.column->unit();
    m_cut.add({record::text(values, QStringLiteral("FempID")), record::text(values, QStringLiteral("Fperiod")),
               record::text(values, QStringLiteral("FItemName")), column, QString::number(cut.length) + unit,
               QString::number(cut.column->length(fitted)) + unit});
}

void PayHistory::logCutValues() const {
    // However many values were cut, the description stays one sentence:
    // the values are the detail table's rows.
    WriteUpgradeLog(PayrollProject(),
                    QStringLiteral("工资历史数据超过数据列的长度，已截断为数据列所能容纳的长度的数据行数：") +
                        QString::number(m_cut.count()),
                    QString(), 1, m_cut.packed());
}

void PayHistory::bringInCategory(qlonglong category, ado::Recordset &values) {
    // Rows only for numbers that name a payroll employee; the others are
    // logged before.
    m_session.execute(SqlText(QStringLiteral("insert into t_PANewData(FEmpID,FPeriod,Fclsid) \r\n"
                                             "select b.FItemID ,FPeriod,1 from ais_padata  a inner join t_PA_Item  b "
                                             "on a.FEmpID =b.FNumber and b.FItemClassID=3 where {FCategory}=? group "
                                             "by b.FItemID,a.FPeriod "))
                          .raw(QStringLiteral("FCategory"), kCategory)
                          .str(),
                      {category});
    const QSet<QString> written = writeByItem(category);
    for (; !values.Eof() && record::value(values, QStringLiteral("FCategory")).toLongLong() == category;
         values.MoveNext()) {
        ++m_taken;
        if (m_taken % kCaptionEvery == 0) showTaken();
        // A value of a column written by item has arrived; the walk still
        // names the values without a column or with an empty part.
        const QString column = record::text(values, QStringLiteral("FEmpField"));
        if (written.contains(column) && !record::value(values, QStringLiteral("Fperiod")).isNull() &&
            !record::value(values, QStringLiteral("FempID")).isNull() &&
            !record::value(values, QStringLiteral("Fdata")).isNull())
            continue;
        const QString reason = writeValue(values);
        if (!reason.isEmpty())
            m_leftOut.add({record::text(values, QStringLiteral("FempID")),
                           record::text(values, QStringLiteral("Fperiod")),
                           record::text(values, QStringLiteral("FEmpField")),
                           record::text(values, QStringLiteral("Fdata")), reason});
        LetEventsRunNowAndThen();
    }
    showTaken();
    m_session.execute(SqlText(QStringLiteral("update t_PANewData set Fyear={Fyear}  where Fyear=0"))
                          .text(QStringLiteral("Fyear"), QString::number(int(g_SourceCurrYear)))
                          .str());
}

ado::Recordset PayHistory::queryCategory(const QString &sql, qlonglong category) {
    return m_session.execute(
        SqlText(sql).raw(QStringLiteral("rows"), kValueRows).raw(QStringLiteral("FCategory"), kCategory).str(),
        {category});
}

QSet<QString> PayHistory::columnsWithSharedCells(qlonglong category) {
    // Grouped as the server compares names (case folded, trailing blanks
    // ignored): one representative spelling per column.
    ado::Recordset shared = queryCategory(
        QStringLiteral("select c.FEmpField from {rows} inner join t_PA_Item p on p.FNumber=a.FEmpID and "
                       "p.FItemClassID=3 where {FCategory}=? and a.Fdata is not null group by c.FEmpField, "
                       "p.FItemID, a.FPeriod having count(*)>1"),
        category);
    QSet<QString> columns;
    if (shared.RecordCount() > 0)
        for (shared.MoveFirst(); !shared.Eof(); shared.MoveNext())
            columns.insert(looseName(record::text(shared, QStringLiteral("FEmpField"))));
    return columns;
}

// One pay item's statement: its column spelled one way only, and the source
// items whose values fill it (the statement keys into the staged values by
// employee and period and takes only theirs).
struct PayItemColumn {
    QVariant item;
    QSet<QString> spellings;
    QStringList sourceItems;
    bool numbered = true;  // every source item a whole number
};

QSet<QString> PayHistory::writeByItem(qlonglong category) {
    const QSet<QString> shared = columnsWithSharedCells(category);
    ado::Recordset rows = queryCategory(QStringLiteral("select distinct c.FItemID as FPayItemID, c.FEmpField, "
                                                       "a.FItemID as FSourceItemID from {rows} where {FCategory}=? "
                                                       "order by FPayItemID"),
                                        category);
    QList<PayItemColumn> items;
    if (rows.RecordCount() > 0) rows.MoveFirst();
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant item = record::value(rows, QStringLiteral("FPayItemID"));
        if (items.isEmpty() || items.last().item != item) items.append({item, {}, {}});
        PayItemColumn &column = items.last();
        column.spellings.insert(record::text(rows, QStringLiteral("FEmpField")));
        bool whole = false;
        const qlonglong source = record::value(rows, QStringLiteral("FSourceItemID")).toLongLong(&whole);
        column.numbered = column.numbered && whole;
        column.sourceItems << QString::number(source);
    }
    // Exact spelling of a column -> every item of it written.
    QHash<QString, bool> columns;
    for (const PayItemColumn &item : std::as_const(items)) {
        // An item spelled several ways (spellings the server takes as one)
        // is left to the values one by one.
        const bool oneSpelling = item.spellings.size() == 1;
        for (const QString &column : item.spellings) {
            if (column.isEmpty()) continue;
            bool written = oneSpelling && !item.item.isNull() && item.numbered && !shared.contains(looseName(column));
            if (written) {
                try {
                    m_session.execute(
                        SqlText(QStringLiteral(
                                    "update t_PANewData set {column} = a.Fdata,FPutNo =1 from t_PANewData t inner "
                                    "join t_PA_Item p on p.FItemID=t.FEmpID and p.FItemClassID=3 inner join "
                                    "ais_padata a on a.FEmpID=p.FNumber and a.FPeriod=t.FPeriod where t.FYear = 0 and "
                                    "a.FItemID in ({sourceItems}) and {FCategory}=? and a.Fdata is not null"))
                            .raw(QStringLiteral("column"), columnName(column))
                            .raw(QStringLiteral("sourceItems"), item.sourceItems.join(QLatin1Char(',')))
                            .raw(QStringLiteral("FCategory"), kCategory)
                            .str(),
                        {category});
                } catch (const ado::AdoError &) {
                    // A value the column cannot take: the item's values go
                    // one by one, and that one is named.
                    written = false;
                }
            }
            auto it = columns.find(column);
            if (it == columns.end())
                columns.insert(column, written);
            else
                *it = *it && written;
        }
    }
    QSet<QString> done;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (it.value()) done.insert(it.key());
    return done;
}

QString PayHistory::writeValue(const ado::Recordset &values) {
    const QString column = record::text(values, QStringLiteral("FEmpField"));
    const QVariant period = record::value(values, QStringLiteral("Fperiod"));
    const QVariant employee = record::value(values, QStringLiteral("FempID"));
    const QVariant value = record::value(values, QStringLiteral("Fdata"));
    if (column.isEmpty()) return QStringLiteral("工资项目没有数据列");
    if (period.isNull() || employee.isNull() || value.isNull()) return QStringLiteral("职员代码、会计期间或数据为空");
    // One text per column with the value bound, into the row of this
    // category only (year still 0). Only employees carry pay history;
    // naming their class also lets the lookup by number use the payroll
    // items' (class, number) index instead of scanning them for every value.
    // The employee and the source's values of the period are conditions, not
    // joins: the row is found by its index and changed in place, with no
    // snapshot of joined rows (the source has a row per pay item).
    Cut cut;
    const QString text = fittedValue(column, value.toString(), &cut);
    try {
        m_session.execute(SqlText(QStringLiteral("update t_PANewData set {column} = ?,FPutNo =1 Where FPeriod = ? "
                                                 "and FYear = 0 and FEmpID in (select b.FItemID from t_PA_Item b "
                                                 "where b.FItemClassID=3 and b.FNumber = ?) and exists (select 1 "
                                                 "from ais_padata c where c.FEmpID = ? and c.FPeriod = "
                                                 "t_PANewData.FPeriod)"))
                              .raw(QStringLiteral("column"), columnName(column))
                              .str(),
                          {text, period.toInt(), employee.toString(), employee.toString()});
    } catch (const ado::AdoError &e) {
        // A value the column cannot take: this value is left out, the
        // others still arrive.
        return e.description();
    }
    if (cut.column) noteCut(values, column, cut, text);
    return QString();
}

void PayHistory::showTaken() {
    m_kit.caption(QStringLiteral("正在升级工资管理- 工资历史数据（ ") + QString::number(m_taken) + QLatin1Char('/') +
                  QString::number(m_rows) + QStringLiteral("）"));
}

}  // namespace

int clsEboPa::UpgradePayFormula(StepKit &kit) {
    return RunPayrollPhase(kit, QStringLiteral("工资公式"), [](PayrollSession &session) {
        ado::Recordset formulas = session.execute(QStringLiteral("select FFormula from ais_PAFormula"));
        ado::Recordset highest = session.execute(QStringLiteral("select isnull(max(FForID),0) from t_PAFormula"));
        int formulaId = highest.Fields(0).Value.toInt();
        // Each formula its own identifier, following those present.
        const QString insert = SqlText(QStringLiteral("insert into t_PAFormula values(?,{FName},1,0,?)"))
                                   .text(QStringLiteral("FName"), g_SourceEdition)
                                   .str();
        if (formulas.RecordCount() == 0) return 0;
        for (formulas.MoveFirst(); !formulas.Eof(); formulas.MoveNext())
            session.execute(insert, {++formulaId, record::value(formulas, QStringLiteral("FFormula"))});
        return 0;
    });
}

int clsEboPa::UpgradePayData(StepKit &kit) {
    return RunPayrollPhase(kit, kHistory, [&](PayrollSession &session) { return PayHistory(kit, session).run(); });
}
