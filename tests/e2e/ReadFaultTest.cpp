// Reads of the target's files that the system refuses during the upgrade
// run. A refused read fails the statement that read, and so its phase: no
// lookup takes it as "no row", 0 or "". The server tells it as a read the
// system refused (823, naming the file and the cause), never as a damaged
// page; a run never succeeds with a target other than a clean run's.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "foundation/Globals.h"
#include "kit/SystemCallFaults.h"
#include "server/FaultInjection.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "wizard/StageRegistry.h"

namespace {

bool contains(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// A query (not a write) that names every word.
bool queryWith(std::string_view sql, std::initializer_list<std::string_view> words) {
    if (!contains(sql.substr(0, 7), "select")) return false;
    return std::all_of(words.begin(), words.end(), [sql](std::string_view w) { return contains(sql, w); });
}

const QString kRefusedRead = QStringLiteral(" 中执行 读取 期间，向 SQL Server 返回了错误 23(数据错误(循环冗余检查)。)");

class ReadFaultTest : public UpgradeRunFixture {
protected:
    void TearDown() override {
        server::ResetFaults();
        syscall_faults::Reset();
        UpgradeRunFixture::TearDown();
    }

    std::string dataFile() const {
        return server
            .value(QStringLiteral("master"),
                   QStringLiteral("select filename from sysdatabases where name = '") + kTarget + QLatin1Char('\''))
            .toStdString();
    }

    QStringList errors() const { return lines.filter(QStringLiteral("错误\t")); }
    std::string log() const { return lines.join(QLatin1Char('\n')).toStdString(); }
    // Whether an error entry holds every part.
    bool told(std::initializer_list<QString> parts) const {
        const QStringList all = errors();
        return std::any_of(all.begin(), all.end(), [&parts](const QString &line) {
            return std::all_of(parts.begin(), parts.end(), [&line](const QString &p) { return line.contains(p); });
        });
    }
    void startAfresh() {
        dropTarget();
        lines.clear();
    }
};

// One lookup of the upgrade run whose query the server fails as a read the
// system refused: the run fails, its entry names the lookup and the read.
struct FailingLookup {
    const char *name;
    int stage;                                      // the step that looks up (0: the first that does)
    std::initializer_list<std::string_view> words;  // of the lookup's query, as the server runs it
    const char *told;                               // the lookup's words in the failure entry
};

void PrintTo(const FailingLookup &l, std::ostream *os) { *os << l.name; }

const FailingLookup kLookups[] = {
    {"CurrentYear",
     StageRegistry::GeneralLedger,
     {R"("AIS_GLPref"."FCurrYear" AS "__c0" FROM)"},
     "读取源账套的当前年度时发生错误"},
    {"CurrentPeriod",
     StageRegistry::GeneralLedger,
     {R"("AIS_GLPref"."FCurrPeriod" AS "__c0" FROM)"},
     "读取源账套的当前期间时发生错误"},
    {"UsedBusinessUnits", 0, {"AIS_GLQtyBal", "FCustID"}, "读取凭证和余额中使用的往来单位时发生错误"},
    {"SourceAccountName", 0, {R"(IFNULL("AIS_GLAcct"."FAcctName")"}, "读取源科目"},
    {"QuantityAccountUnits",
     0,
     {R"("AIS_GLAcct"."FAcctName" COLLATE TSQL AS "__c1", :l1)", "FQtyAux"},
     "读取未指定计量单位的数量金额核算科目时发生错误"},
    {"VoucherGroupMapping", 0, {R"("AIS_GLVchGroup"."FZ8InterID" AS "__c1" FROM)"}, "读取AIS_GLVchGroup的FZ8InterID"},
    {"BusinessUnitMapping", 0, {R"("AIS_GLObj"."FZ8InterID" AS "__c0",)"}, "读取AIS_GLObj的FZ8InterID"},
    {"SupplierMapping", 0, {R"("AIS_GLObj"."FZ8InterID_2" AS "__c0",)"}, "读取AIS_GLObj的FZ8InterID_2"},
    {"AccountDefaultUnit", 0, {R"("T_Account"."FMeasureUnitID" AS "__c0" FROM)"}, "获取科目默认计量单位时发生错误"},
    {"AlterationAmounts",
     StageRegistry::FixedAssets,
     {R"(SELECT "c"."FZ8InterID" AS "__c0")", "FAccumDepr", "ORDER BY"},
     "升级【固定资产-变动数据】更新调整数据时出错："},
    {"ConvertedCards",
     StageRegistry::FixedAssets,
     {R"("c"."FAssetNumber" COLLATE TSQL AS "__c0")", "t_FALocation"},
     "读取升级后的固定资产卡片时出错："},
    {"StandardVoucherGroup", 0, {"T_VoucherGroup", "FStandard"}, "读取标准凭证字时发生错误"},
    // The parent's (or root's) id of a new account: taken as none, the
    // account would hang under no parent.
    {"AccountIDByNumber", 0, {R"("T_Account"."FAccountID" AS "__c0" FROM)", "FNumber"}, "的内码时发生错误"},
    // A department of a voucher's item: taken as none, the source would be
    // blamed for a department that was never converted.
    {"ItemIDByShortNumber", 0, {R"("T_Item"."FItemID" AS "__c0" FROM)", "FShortNumber"}, "的核算项目时发生错误"},
};

class FailingLookupTest : public ReadFaultTest, public ::testing::WithParamInterface<FailingLookup> {};

TEST_P(FailingLookupTest, ARefusedReadFailsTheRunNamingTheLookupAndTheRead) {
    const FailingLookup &l = GetParam();
    useSample(QStringLiteral("standard"));
    std::string file;
    const RunOutcome outcome = checkAndUpgrade([&] {
        file = dataFile();
        const auto words = l.words;
        const int stage = l.stage;
        server::FailStatementWhen(
            [words, stage](std::string_view sql) {
                return (stage == 0 || g_CurrentModule == stage) && queryWith(sql, words);
            },
            823, server::makeError(823, file, "读取", server::systemErrorText(EIO)).text());
    });
    ASSERT_TRUE(server::FaultFired()) << "no query of the lookup " << l.name << "\n" << log();
    EXPECT_EQ(outcome, RunOutcome::Failed) << log();
    EXPECT_TRUE(told({QString::fromUtf8(l.told), QString::fromStdString(file) + QLatin1Char('\'') + kRefusedRead}))
        << log();
}

std::string lookupName(const ::testing::TestParamInfo<FailingLookup> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Lookups, FailingLookupTest, ::testing::ValuesIn(kLookups), lookupName);

// One read of the data file or of its log refused (EIO) at a spread of
// counts over the upgrade run of the mini sample, at each of the data file's
// first reads, and at each of the first reads after the run's first look at
// the source's current year
// (PNW_READ_SWEEP_STEP=1 sweeps every read): the run fails naming the read,
// or converts exactly what the clean run does.
TEST_F(ReadFaultTest, NoRefusedReadEndsInSuccessWithAnotherTargetOrBlamesTheSource) {
    const char *sampleText = std::getenv("PNW_READ_SWEEP_SAMPLE");
    useSample(sampleText ? QString::fromLatin1(sampleText) : QStringLiteral("mini"));
    struct Side {
        const char *suffix;
        int reads = 0;
    } sides[] = {{""}, {"-wal"}};
    std::optional<TargetContents> clean;
    for (Side &side : sides) {
        const RunOutcome outcome =
            checkAndUpgrade([&] { syscall_faults::FailReads(dataFile() + side.suffix, EIO, 1 << 30, 1); });
        ASSERT_EQ(outcome, RunOutcome::Passed) << log();
        side.reads = syscall_faults::Calls();
        syscall_faults::Reset();
        ASSERT_GT(side.reads, 0) << side.suffix;
        if (!clean) clean = targetContents();
        startAfresh();
    }
    const char *stepText = std::getenv("PNW_READ_SWEEP_STEP");
    for (const Side &side : sides) {
        const int step = stepText ? std::max(1, std::atoi(stepText)) : std::max(1, side.reads / 10);
        // Counted from the run's start, then from its first look at the year.
        std::vector<std::pair<bool, int>> points;
        for (int passing = 0; passing < side.reads; passing += step) points.emplace_back(false, passing);
        // Every one of the data file's first reads: the connections' opens.
        if (!stepText && side.suffix[0] == '\0')
            for (int passing = 1; passing < std::min(step, 16); ++passing) points.emplace_back(false, passing);
        for (int passing = 0; passing < 3; ++passing) points.emplace_back(true, passing);
        for (const auto &[atYear, passing] : points) {
            SCOPED_TRACE(std::string("the read of the file") + side.suffix + " after " + std::to_string(passing) +
                         (atYear ? " from the year's look" : " of " + std::to_string(side.reads)));
            const RunOutcome outcome = checkAndUpgrade([&] {
                const std::string file = dataFile() + side.suffix;
                if (!atYear) {
                    syscall_faults::FailReads(file, EIO, passing, 1);
                    return;
                }
                server::FailStatementWhen(
                    [file, passing, armed = false](std::string_view sql) mutable {
                        if (armed || !queryWith(sql, {"AIS_GLPref", "FCurrYear"})) return false;
                        armed = true;
                        syscall_faults::FailReads(file, EIO, passing, 1);
                        return false;
                    },
                    50000);
            });
            server::ResetFaults();
            const int failed = syscall_faults::Reset();
            if (outcome == RunOutcome::Passed) {
                EXPECT_EQ(differences(*clean, targetContents()), QStringList()) << log();
            } else {
                EXPECT_EQ(failed, 1);
                // Failed in a stage, or in the run's own closing work.
                EXPECT_TRUE(outcome == RunOutcome::Failed || outcome == RunOutcome::Error) << int(outcome) << log();
                EXPECT_TRUE(told({kRefusedRead})) << log();
                EXPECT_FALSE(told({QStringLiteral("一致性")})) << log();
            }
            startAfresh();
        }
    }
}

}  // namespace
