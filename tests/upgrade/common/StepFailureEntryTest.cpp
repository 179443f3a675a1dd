// The one failure entry of a step that writes its own (fixed assets,
// cashier): its phases run through the kit's table as the drivers run them,
// and whichever way a phase fails (its own text, a raised error, or a bare
// 2) the entry under the step's project carries a cause.
#include "kit/UpgradeStepFixture.h"

#include "platform/PnwError.h"
#include "upgrade/common/StepKit.h"

namespace {

struct FailingStep {
    int explains(StepKit &kit) {
        kit.failWith(QStringLiteral("升级【固定资产-余额】时出错：列名无效"));
        return 2;
    }
    int raises(StepKit &) { throw PnwError(5, QStringLiteral("test"), QStringLiteral("服务器拒绝了语句")); }
    // A statement's failure the phase went on past, then a raised error:
    // the raised error is what ended it.
    int explainsThenRaises(StepKit &kit) {
        kit.failWith(QStringLiteral("升级【出纳管理- - - 】的时候出错：语句"));
        return raises(kit);
    }
    int saysNothing(StepKit &) { return 2; }
};

class StepFailureEntryTest : public UpgradeStepFixture {};

TEST_F(StepFailureEntryTest, TheEntryCarriesACauseWhateverWayThePhaseFailed) {
    createFrom(QStringLiteral("mini"));
    const struct {
        int (FailingStep::*phase)(StepKit &);
        const char *project;
        QString entry;
    } cases[] = {
        {&FailingStep::explains, "固定资产", QStringLiteral("错误\t固定资产\t升级【固定资产-余额】时出错：列名无效")},
        {&FailingStep::raises, "固定资产", QStringLiteral("错误\t固定资产\t服务器拒绝了语句")},
        {&FailingStep::explainsThenRaises, "出纳管理", QStringLiteral("错误\t出纳管理\t服务器拒绝了语句")},
        {&FailingStep::saysNothing, "固定资产", QStringLiteral("错误\t固定资产\t升级固定资产没有完成。")},
        {&FailingStep::saysNothing, "出纳管理", QStringLiteral("错误\t出纳管理\t升级出纳管理没有完成。")},
    };
    for (const auto &c : cases) {
        FailingStep step;
        PhaseRoute route;
        route.stepEntry = QString::fromUtf8(c.project);
        // The rows name no project: the one entry is the step's.
        const PhaseRow<FailingStep> rows[] = {{"", nullptr, -1, kEveryRun, c.phase},
                                              {"", nullptr, -1, kEveryRun, &FailingStep::explains}};
        StepKit kit(nullptr, nullptr, QString());
        kit.runPhases(rows, step, route);
        ASSERT_TRUE(kit.failed());
        EXPECT_EQ(newLogRows(), QStringList{c.entry}) << c.entry.toStdString();
        EXPECT_EQ(QStringLiteral("错误\t") + c.project + QLatin1Char('\t') + kit.stepFailure(), c.entry);
    }
}

}  // namespace
