#include "upgrade/assets/FaCommon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <QDate>
#include <QHash>
#include <QDateTime>

#include "controls/ProgressBar.h"
#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/PeriodTable.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwList.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

// The server's error for an object name it does not know.
constexpr int kInvalidObject = 208;

}  // namespace

int FaOption() {
    // The fixed-asset step compares the value with 0; no settings record
    // upgrades all data.
    return StepKit::UpgradeOption().value_or(QVariant(0)).toInt();
}

QVariant FaDayAfterCurrentPeriod(StepKit &kit, const QString &periodTable) {
    std::optional<PeriodTable::Period> current;
    try {
        const PeriodTable periods = PeriodTable::of(kit.data(), kit.connectString(), periodTable);
        current = periods.span(periods.current());
    } catch (const ado::AdoError &e) {
        // The table is missing from this source: as when it lacks the period.
        // Any other failure is no answer.
        if (e.number() != kInvalidObject) throw;
    }
    if (!current) return QVariant();
    return current->end.addDays(1);
}

QString FaAfterCurrentPeriod(StepKit &kit, const QString &periodTable) {
    const QVariant after = FaDayAfterCurrentPeriod(kit, periodTable);
    if (!after.isNull()) return SqlText("FServiceDate >= {after}").arg("after", after).str();
    // A calendar month after the current period where the table lacks it.
    return QStringLiteral("datediff(month, FServiceDate, (SELECT CONVERT(datetime, CAST(FCurrYear AS varchar) + '-' + "
                          "CAST(FCurrPeriod AS varchar) + '-1', 111) FROM AIS_GLPref)) < 0");
}

void FaRowProgress(StepKit &kit, const QString &caption, int row, int count, int base, int span) {
    kit.caption(caption + QString::number(row) + QStringLiteral(" / ") + QString::number(count) + QStringLiteral(")"));
    const int point = static_cast<int>(std::nearbyint(base + static_cast<double>(span) * row / count));
    // Drawing the bar costs milliseconds; a row that leaves it where it is
    // does not redraw it.
    if (!kit.bar() || kit.bar()->Value() != point) kit.progress(point);
    LetEventsRunNowAndThen();
}

bool FaProgressThenCancelled(StepKit &kit, int value) {
    kit.progress(value);
    LetEventsRun();
    return g_CancelRequested;
}

// The per-row steps fill the same few batches row after row: each batch's
// text is made once (checked against its source on each use).
SqlText FaFromRecord(const char *batch, const ado::Recordset &rs, std::initializer_list<const char *> columns) {
    struct Made {
        std::string source;
        QString batch;
    };
    static QHash<const char *, Made> made;
    auto it = made.find(batch);
    if (it == made.end() || it->source != batch) it = made.insert(batch, {batch, SqlBatch(batch)});
    SqlText sql(it->batch);
    for (const char *column : columns) {
        const QLatin1String name(column);
        sql.arg(QString(name), record::value(rs, name));
    }
    return sql;
}

bool clsEboFa::sendBatch(StepKit &kit, const QString &batch, const QString &prefix) {
    QString error;
    if (kit.execute(batch, error)) return true;
    kit.failWith(prefix + error);
    return false;
}

namespace {

// The number of rows a query of rowStep gives: counted over the query with
// its closing ORDER BY dropped (a derived table takes none); -1 when it
// cannot be counted.
int countRows(StepKit &kit, const QString &query) {
    const qsizetype order = query.lastIndexOf(QStringLiteral(" ORDER BY "), -1, Qt::CaseInsensitive);
    const QString rows = order < 0 || query.indexOf(QLatin1Char(')'), order) >= 0 ? query : query.left(order);
    const QVariant count = kit.scalar(SqlText("SELECT COUNT(*) FROM ({rows}) q").raw("rows", rows));
    return count.isNull() ? -1 : count.toInt();
}

}  // namespace

int clsEboFa::rowStep(StepKit &kit, const QString &query, QString (*batch)(const ado::Recordset &),
                      const QString &prefix, const QString &caption, int base, int span) {
    // The rows grow with the account set and are walked once, in order:
    // streamed, so only the current one is held; counted apart for the
    // progress. A count that cannot be made leaves the total unknown; it
    // never keeps the rows from being read.
    int count = -1;
    try {
        count = countRows(kit, query);
    } catch (const std::exception &) {}
    if (count == 0) return 0;
    std::optional<ado::Recordset> rows;
    try {
        rows = kit.stream(query);
    } catch (const std::exception &e) {
        // Rows that cannot be read are not "no rows".
        kit.failWith(prefix + ErrorDescription(e));
        return 2;
    }
    if (!rows) return 0;
    int position = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        ++position;
        if (!sendBatch(kit, batch(*rows), prefix)) return 2;
        FaRowProgress(kit, caption, position, std::max(count, position), base, span);
        if (g_CancelRequested) return 2;
    }
    return 0;
}

QString FaCardExpenseRows(const QString &alterId, const QString &number, const QString &period, const QString &count) {
    return SqlText("SELECT {FAlterID}, ISNULL(a.FZ8InterID, 0), CASE WHEN ISNULL(a.FExpenseClsID, 0) = 0 THEN 0 ELSE "
                   "ISNULL((SELECT TOP 1 v.FDetailID FROM t_ItemDetailV v INNER JOIN t_ItemDetail d ON d.FDetailID = "
                   "v.FDetailID WHERE d.FDetailCount = 1 AND v.FItemID = b.FZ8InterID), 0) END, CASE WHEN {count} < 2 "
                   "THEN a.FRate / 100 ELSE 1 END, CASE WHEN ISNULL(a.FExpenseClsID, 0) <> 0 THEN "
                   "ISNULL(b.FZ8InterID, 0) WHEN {count} < 2 THEN (SELECT TOP 1 d.FZ8InterID FROM AIS_FABalDept d "
                   "WHERE d.FAssetID = {FAssetID} AND d.FPeriod = {FPeriod}) ELSE 0 END FROM AIS_FABalExpense a LEFT "
                   "JOIN AIS_GLObj b ON b.FClsID = a.FExpenseClsID AND b.FObjID = a.FExpenseObjID WHERE a.FAssetID = "
                   "{FAssetID} AND a.FPeriod = {FPeriod}")
        .raw("FAlterID", alterId)
        .raw("FAssetID", number)
        .raw("FPeriod", period)
        .raw("count", count)
        .str();
}

void FaReportAlterationsWithoutCard(StepKit &kit) {
    try {
        auto rs =
            kit.query(QStringLiteral("SELECT DISTINCT v.FAssetID FROM AIS_FAVch v WHERE NOT EXISTS (SELECT 1 FROM "
                                     "AIS_FACard c WHERE c.FAssetID = v.FAssetID) ORDER BY v.FAssetID"));
        if (!rs || rs->Eof()) return;
        FaCardList cards;
        for (; !rs->Eof(); rs->MoveNext()) cards.add(record::text(*rs, QStringLiteral("FAssetID")));
        WriteUpgradeLog(QStringLiteral("固定资产变动卡片"),
                        QStringLiteral("固定资产") + cards.text() +
                            QStringLiteral("的变动记录没有对应的固定资产卡片，未升级这些变动记录。"),
                        QString(), 1);
    } catch (const std::exception &) {
        // The warning is an aid; the rows are left out all the same.
    }
}

QString FaCardsWithoutClass(StepKit &kit, const QString &periodTable, DetailTable *detail) {
    const QString afterCurrentPeriod = FaAfterCurrentPeriod(kit, periodTable);
    // The class as the original card takes it: the addition's, else the
    // earliest balance row's. A card that fails names the balance row's
    // class, else its addition's: no class only when neither names one.
    auto rs = kit.query(
        SqlText("SELECT c.FAssetID, c.FAssetName, CAST(ISNULL(b.FGroupID, (SELECT TOP 1 a.FGroupID FROM AIS_FAVch a "
                "WHERE a.FAssetID = c.FAssetID AND a.FType = 0 AND a.FGroupID IS NOT NULL)) AS varchar(20)) AS "
                "FGroupID FROM AIS_FACard c LEFT "
                "JOIN AIS_FABal b ON b.FAssetID = c.FAssetID AND b.FPeriod = (SELECT MIN(m.FPeriod) FROM AIS_FABal m "
                "WHERE m.FAssetID = c.FAssetID) WHERE NOT EXISTS (SELECT 1 FROM AIS_FAVch v INNER JOIN AIS_FAGroup g "
                "ON g.FGroupID = v.FGroupID WHERE v.FAssetID = c.FAssetID AND v.FType = 0) AND NOT EXISTS (SELECT 1 "
                "FROM AIS_FAGroup g WHERE g.FGroupID = b.FGroupID) AND NOT EXISTS (SELECT 1 FROM AIS_FACard f WHERE "
                "f.FAssetID = c.FAssetID AND {afterCurrentPeriod}) ORDER BY c.FAssetID")
            .raw("afterCurrentPeriod", afterCurrentPeriod)
            .str());
    if (!rs) return QString();
    QStringList gone;
    QStringList none;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = record::text(*rs, QStringLiteral("FAssetID"));
        const QString group = record::text(*rs, QStringLiteral("FGroupID"));
        if (detail)
            detail->add({code, record::text(*rs, QStringLiteral("FAssetName")),
                         group.isEmpty() ? QStringLiteral("<空>") : group, QString()});
        if (group.isEmpty())
            none << code;
        else
            gone << code + QStringLiteral("（类别：") + group + QStringLiteral("）");
    }
    // An alteration card takes its own row's class, which the class table
    // may lack as well.
    rs = kit.query(
        SqlText("SELECT DISTINCT v.FAssetID, c.FAssetName, v.FPeriod, CAST(v.FGroupID AS varchar(20)) AS FGroupID "
                "FROM AIS_FAVch v INNER JOIN AIS_FACard c ON c.FAssetID = v.FAssetID WHERE v.FType <> 0 AND "
                "v.FGroupID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AIS_FAGroup g WHERE g.FGroupID = v.FGroupID) "
                "AND NOT EXISTS (SELECT 1 FROM AIS_FACard f WHERE f.FAssetID = c.FAssetID AND {afterCurrentPeriod}) "
                "ORDER BY v.FAssetID, v.FPeriod")
            .raw("afterCurrentPeriod", afterCurrentPeriod)
            .str());
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString code = record::text(*rs, QStringLiteral("FAssetID"));
        const QString period = record::text(*rs, QStringLiteral("FPeriod"));
        const QString group = record::text(*rs, QStringLiteral("FGroupID"));
        if (detail) detail->add({code, record::text(*rs, QStringLiteral("FAssetName")), group, period});
        gone << code + QStringLiteral("第") + period + QStringLiteral("期变动（类别：") + group + QStringLiteral("）");
    }
    QString text;
    if (!gone.isEmpty())
        text += QStringLiteral("固定资产") + gone.join(QStringLiteral("、")) +
                QStringLiteral("的固定资产类别在类别表中不存在（可能已被删除），请在标准版中恢复该类别后再重新升级。");
    if (!none.isEmpty())
        text += QStringLiteral("固定资产") + none.join(QStringLiteral("、")) +
                QStringLiteral("没有固定资产类别（新增记录和余额记录都未指定类别），请在标准版中为其指定类别后再重新升"
                               "级。");
    return text;
}
