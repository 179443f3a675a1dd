// After the whole upgrade run, the target agrees with the staged source, for
// every sample and, on the sample whose current period holds no movement,
// for an upgrade of balances only too.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "UpgradeInvariants.h"
#include "UpgradeRunFixture.h"
#include "foundation/Globals.h"
#include "foundation/HtmlReport.h"
#include "foundation/UpgradeLog.h"
#include "platform/AnsiCodec.h"
#include "platform/PlatformSettings.h"
#include "support/QStringPrint.h"
#include "wizard/WizardHooks.h"

namespace {

// The detail sections of the upgrade report's status-1 entries.
QString warningSections(const QString &report) {
    QString sections;
    static const QRegularExpression warning(QStringLiteral("<tr><td width=\"10%\">警告</td>.*?<a href=\"#([^\"]+)\">"));
    for (const auto &m : warning.globalMatch(report)) {
        const qsizetype start = report.indexOf(QStringLiteral("<a name=\"") + m.captured(1) + QStringLiteral("\">"));
        if (start < 0) continue;
        sections += report.mid(start, report.indexOf(QStringLiteral("</table>"), start) - start);
    }
    return sections;
}

// The failed statements the text log holds (all its days).
QStringList failedStatements() {
    QStringList found;
    const QDir folder(PlatformSettings::dataFolder() + QStringLiteral("/LOG"));
    for (const QString &name : folder.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QString &line : AnsiCodec::decode(file.readAll()).split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("执行SQL语句发生错误"))) found << line;
    }
    return found;
}

struct Run {
    const char *sample;
    bool balancesOnly;
};

class UpgradeInvariantsTest : public UpgradeRunFixture, public ::testing::WithParamInterface<Run> {};

TEST_P(UpgradeInvariantsTest, TheTargetAgreesWithTheStagedSource) {
    const QString sample = QString::fromLatin1(GetParam().sample);
    const bool balancesOnly = GetParam().balancesOnly;
    useSample(sample, balancesOnly);
    // The upgrade run's report, which names what was not converted (the
    // check run's would take the log with it).
    WizardHooks::WriteHtmlReport = [](const QString &title) {
        if (g_WizardStep == 2) return QString();
        EnsureFolder(UpgradeReportFolder());
        ::WriteHtmlReport(title);
        return QString();
    };
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : lines) EXPECT_FALSE(line.startsWith(QStringLiteral("错误"))) << line.toStdString();
    // Nothing a good run sends the server fails, the check run's work done
    // again by the upgrade run included.
    EXPECT_EQ(failedStatements(), QStringList());
    e2e::ExpectInvariants(sample, balancesOnly, [this](const QString &sql) { return targetValue(sql); });
    if (balancesOnly) return;

    // Every source voucher line is converted (on its voucher's entry, with
    // its own account and amount) or named in a status-1 entry: its
    // voucher, its entry and its account code.
    const QStringList untold = target(QStringLiteral(
        "SELECT s.FPeriod, LTRIM(RTRIM(ISNULL(s.FGroup, ''))), s.FNum, s.FEntryID, s.FAcctID FROM AIS_GLVch s LEFT "
        "JOIN AIS_GLAcct a ON a.FAcctID = s.FAcctID LEFT JOIN t_VoucherEntry e ON e.FVoucherID = s.FZ8InterID AND "
        "e.FEntryID = s.FZ8InterID_2 WHERE ISNULL(a.FZ8InterID, 0) = 0 OR e.FAccountID IS NULL OR e.FAccountID <> "
        "a.FZ8InterID OR e.FAmount <> CASE WHEN s.FDebit <> 0 THEN s.FDebit ELSE s.FCredit END"));
    // The broad set holds lines on an account deleted from the chart.
    if (sample == QStringLiteral("broad")) {
        EXPECT_FALSE(untold.isEmpty()) << "no line left unconverted";
    }
    QFile file(g_UpgradeReportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << g_UpgradeReportPath.toStdString();
    const QString told = warningSections(AnsiCodec::decode(file.readAll()));
    const QString cell = QStringLiteral("<td  width=\"20%\">%1</td>");
    for (const QString &line : untold) {
        const QStringList c = line.split(QLatin1Char('\t'));
        const QRegularExpression named(QRegularExpression::escape(cell.arg(c.at(0)) +
                                                                  cell.arg(c.at(1).toHtmlEscaped()) +
                                                                  cell.arg(c.at(2)) + cell.arg(c.at(3))) +
                                       QStringLiteral("<td  width=\"20%\">[^<]*") +
                                       QRegularExpression::escape(c.at(4)) + QStringLiteral("[^<]*</td>"));
        EXPECT_TRUE(told.contains(named)) << "voucher line neither converted nor told: " << line.toStdString();
    }
}

// standard and mini have movements in their current period, which the check
// refuses for balances only; mini_open and broad_open allow it. broad
// carries the source shapes the other samples lack. The standard_own_table_13
// and standard_fixed_days sets (written by samplegen at build time) have
// periods that are not calendar months, the year beginning on 26 December.
INSTANTIATE_TEST_SUITE_P(Samples, UpgradeInvariantsTest,
                         ::testing::Values(Run{"standard", false}, Run{"mini", false}, Run{"mini_open", false},
                                           Run{"mini_open", true}, Run{"broad", false}, Run{"broad_open", false},
                                           Run{"broad_open", true}, Run{"standard_own_table_13", false},
                                           Run{"standard_fixed_days", false}),
                         [](const ::testing::TestParamInfo<Run> &info) {
                             return std::string(info.param.sample) + (info.param.balancesOnly ? "_balances" : "_all");
                         });

}  // namespace
