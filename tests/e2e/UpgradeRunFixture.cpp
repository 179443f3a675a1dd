/*
 * Runs the check and upgrade passes against a staged sample and records every upgrade log line,
 * then snapshots and compares target databases. SetUp routes the log into `lines` (and `onLine`),
 * and TearDown clears those hooks again. `useSample` or `useSource` must come before
 * `checkAndUpgrade`, which runs the check at wizard step 2 and the upgrade at step 3.
 * `targetContents` reads every user table as sorted text rows, and `differences` reports where two
 * such snapshots disagree.
 */
#include "UpgradeRunFixture.h"

#include <QDateTime>

#include "foundation/Globals.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwList.h"
#include "wizard/UpgradeRuns.h"
#include "wizard/WizardHooks.h"

namespace {

// No run of this program writes a date before it started.
const QDateTime kProgramStart = QDateTime::currentDateTime().addSecs(-60);

QString dateLiteral(const QDateTime &time) {
    return QLatin1Char('\'') + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
}

}  // namespace

void UpgradeRunFixture::SetUp() {
    UpgradeStepFixture::SetUp();
    // The runs' own closing entries go to the log as in the program.
    WizardHooks::WriteUpgradeLog = [](const QString &project, const QString &description, const QString &detail,
                                      int status) { ::WriteUpgradeLog(project, description, detail, status); };
    // Each line is kept as status, project and description joined by tabs; `onLine`, when set,
    // also gets the status and project.
    SetUpgradeLogSink([this](const UpgradeLogLine &line) {
        lines << line.status + QLatin1Char('\t') + line.project + QLatin1Char('\t') + line.description;
        if (onLine) onLine(line.status, line.project);
    });
}

void UpgradeRunFixture::TearDown() {
    // The sink and observer are cleared before the hooks are reset, so no callback that captures
    // this fixture outlives it.
    SetUpgradeLogSink(nullptr);
    SetStageObserver(nullptr);
    WizardHooks::ResetToDefaults();
    UpgradeStepFixture::TearDown();
}

void UpgradeRunFixture::useSample(const QString &sample, bool balancesOnly) {
    useSource(copySample(sample, true), balancesOnly);
}

void UpgradeRunFixture::useSource(const QString &ais, bool balancesOnly) {
    useSettings(ais, kTarget);
    // Item 1's Option becomes 1 for a balances-only upgrade and 0 otherwise.
    g_UpgradeSettings.DictionaryItem(1).setItem(QStringLiteral("Option"), balancesOnly ? 1 : 0);
}

RunOutcome UpgradeRunFixture::checkAndUpgrade(const std::function<void()> &beforeUpgrade) {
    // The step number is also read by hooks: the invariants test's report hook writes nothing
    // while it is 2.
    g_WizardStep = 2;
    const RunOutcome check = RunDataCheck(bar, label);
    // A check that does not pass is returned as is, and the upgrade is never started.
    if (check != RunOutcome::Passed) return check;
    if (beforeUpgrade) beforeUpgrade();
    g_WizardStep = 3;
    UpgradeBars bars;
    bars.fill(bar);
    return RunUpgrade(bars, label);
}

void UpgradeRunFixture::dropTarget() {
    // Both the target database and its row in AcctCtl's t_ad_xrAccount_gl are removed; each call
    // is expected to return an empty string.
    EXPECT_EQ(server.run(QStringLiteral("master"), QStringLiteral("DROP DATABASE ") + kTarget), QString());
    EXPECT_EQ(
        server.run(QStringLiteral("AcctCtl"), QStringLiteral("DELETE FROM t_ad_xrAccount_gl WHERE FAcctNumber = '") +
                                                  kTarget + QStringLiteral("'")),
        QString());
}

UpgradeRunFixture::TargetContents UpgradeRunFixture::targetContents() const {
    // Type codes: 61 datetime, 58 smalldatetime, 189 rowversion.
    const QString from = dateLiteral(kProgramStart);
    // Dates from a minute before the program started to a minute after now become '<run time>', so
    // two runs' snapshots can compare equal.
    const QString to = dateLiteral(QDateTime::currentDateTime().addSecs(60));
    TargetContents all;
    for (const QString &table : target(QStringLiteral("SELECT name FROM sysobjects WHERE xtype = 'U'"))) {
        QStringList cells;
        for (const QString &column :
             target(QStringLiteral("SELECT name, xtype FROM syscolumns WHERE id = object_id('%1') ORDER BY colid")
                        .arg(table))) {
            const QString name = QLatin1Char('[') + column.section(QLatin1Char('\t'), 0, 0) + QLatin1Char(']');
            const int type = column.section(QLatin1Char('\t'), 1).toInt();
            // Rowversion columns are skipped.
            if (type == 189) continue;
            if (type == 61 || type == 58)
                cells << QStringLiteral("CASE WHEN %1 BETWEEN %2 AND %3 THEN '<run time>' ELSE CONVERT(varchar(23), "
                                        "%1, 121) END")
                             .arg(name, from, to);
            else
                cells << name;
        }
        // A table with no comparable columns is stored with no rows.
        QStringList rows =
            cells.isEmpty()
                ? QStringList()
                : target(QStringLiteral("SELECT %1 FROM [%2]").arg(cells.join(QStringLiteral(", ")), table));
        // Sorting makes the comparison independent of the order the server returns rows in.
        rows.sort();
        all.insert(table.toLower(), rows);
    }
    return all;
}

QStringList UpgradeRunFixture::differences(const TargetContents &expected, const TargetContents &actual) {
    QStringList found;
    QStringList tables = expected.keys() + actual.keys();
    tables.removeDuplicates();
    for (const QString &table : tables) {
        if (!expected.contains(table) || !actual.contains(table)) {
            found << table + (expected.contains(table) ? QStringLiteral(": missing") : QStringLiteral(": extra"));
            continue;
        }
        const QStringList &want = expected[table];
        const QStringList &got = actual[table];
        if (want == got) continue;
        qsizetype i = 0;
        while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
        // For example, want [a, b, c] and got [a, x] stop at i = 1 and give "2 rows, expected 3;
        // first difference: x instead of b".
        found << QStringLiteral("%1: %2 rows, expected %3; first difference: %4 instead of %5")
                     .arg(table)
                     .arg(got.size())
                     .arg(want.size())
                     .arg(i < got.size() ? got[i] : QStringLiteral("<no row>"),
                          i < want.size() ? want[i] : QStringLiteral("<no row>"));
    }
    return found;
}
