// The one failure entry of a step that writes its own (fixed assets,
// cashier): its phases run through the kit's table as the drivers run them,
// and whichever way a phase fails (its own text, a raised error, or a bare
// 2) the entry under the step's project carries a cause.
#include "kit/UpgradeStepFixture.h"

#include "foundation/ErrorText.h"
#include "platform/PnwError.h"
#include "upgrade/common/StepKit.h"

namespace {

struct FailingStep {
    QString text;  // the step's error text, as a phase leaves it
    int explains(StepKit &) {
        text = QStringLiteral("升级【固定资产-余额】时出错：列名无效");
        return 2;
    }
    int raises(StepKit &) { throw PnwError(5, QStringLiteral("test"), QStringLiteral("服务器拒绝了语句")); }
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
        {&FailingStep::saysNothing, "固定资产", QStringLiteral("错误\t固定资产\t升级固定资产没有完成。")},
        {&FailingStep::saysNothing, "出纳管理", QStringLiteral("错误\t出纳管理\t升级出纳管理没有完成。")},
    };
    for (const auto &c : cases) {
        FailingStep step;
        QString raised;
        PhaseRoute route;
        route.raised = [&](const std::exception &e) { raised = ErrorDescription(e); };
        const PhaseRow<FailingStep> rows[] = {{"", c.project, -1, kEveryRun, c.phase}};
        StepKit kit(nullptr, nullptr, QString());
        kit.runPhases(rows, step, route);
        ASSERT_TRUE(kit.failed());
        LogStepFailure(QString::fromUtf8(c.project), step.text, raised);
        EXPECT_EQ(newLogRows(), QStringList{c.entry}) << c.entry.toStdString();
    }
}

}  // namespace
