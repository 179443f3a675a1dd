#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include <ctime>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "controls/ProgressBar.h"
#include "foundation/Progress.h"
#include "platform/PlatformClock.h"
#include "platform/PnwError.h"
#include "support/QtApp.h"

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }
};

TEST_F(ProgressTest, SetProgressWritesValueAndPercentage) {
    const struct {
        int max;
        int value;
        int shownValue;
        const char *text;
    } cases[] = {
        {200, 50, 50, "25%"}, {8, 1, 1, "12%"},        {8, 3, 3, "38%"},        {8, 7, 7, "88%"},
        {8, 4, 4, "50%"},     {100, 100, 100, "100%"}, {100, 250, 100, "100%"}, {3, 0, 0, "0%"},
    };
    for (const auto &c : cases) {
        ProgressBar bar;
        InitProgress(&bar, c.max, true);
        SetProgress(&bar, c.value);
        EXPECT_EQ(bar.Value(), c.shownValue) << c.max << "/" << c.value;
        EXPECT_EQ(bar.Text2(), QString::fromLatin1(c.text)) << c.max << "/" << c.value;
    }
}

TEST_F(ProgressTest, InitProgressSetsTheRange) {
    ProgressBar bar;
    bar.setMax(50);
    bar.setValue(40);
    bar.setText2(QStringLiteral("80%"));
    InitProgress(&bar, 0, false);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 1);
    EXPECT_EQ(bar.Value(), 1);
    EXPECT_EQ(bar.Text2(), QStringLiteral("80%"));
    InitProgress(&bar, 100, true);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Text2(), QStringLiteral("0%"));
}

TEST_F(ProgressTest, ProgressCallsLetPendingEventsRun) {
    ProgressBar bar;
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    InitProgress(&bar, 10, true);
    EXPECT_EQ(ran, 1);
    QTimer::singleShot(0, [&] { ++ran; });
    SetProgress(&bar, 5);
    EXPECT_EQ(ran, 2);
}

// A loop over many rows lets events run once per interval, not per row.
TEST_F(ProgressTest, RowLoopsLetEventsRunOncePerInterval) {
    const auto waitOneInterval = [] { QThread::msleep(kLetEventsInterval + 5); };
    int ran = 0;
    waitOneInterval();
    QTimer::singleShot(0, [&] { ++ran; });
    LetEventsRunNowAndThen();
    EXPECT_EQ(ran, 1);
    QElapsedTimer sinceRun;
    sinceRun.start();
    QTimer::singleShot(0, [&] { ++ran; });
    for (int row = 0; row < 1000; ++row) LetEventsRunNowAndThen();
    if (sinceRun.elapsed() < kLetEventsInterval) {
        EXPECT_EQ(ran, 1) << "rows within the interval wait";
    }
    waitOneInterval();
    LetEventsRunNowAndThen();
    EXPECT_EQ(ran, 2);
}

TEST_F(ProgressTest, StatusCaptionSetsTheLabelOnly) {
    QLabel label;
    // The timer belongs to the label: it dies with it and never outlives
    // what it counts.
    auto ran = std::make_shared<int>(0);
    QTimer::singleShot(0, &label, [ran] { ++*ran; });
    SetStatusCaption(&label, QStringLiteral("正在升级凭证"));
    EXPECT_EQ(label.text(), QStringLiteral("正在升级凭证"));
    EXPECT_EQ(*ran, 0);
}

TEST_F(ProgressTest, MissingObjectsRaiseNumber91) {
    auto number = [](auto call) {
        try {
            call();
        } catch (const PnwError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([] { SetProgress(nullptr, 1); }), 91);
    EXPECT_EQ(number([] { InitProgress(nullptr, 1, true); }), 91);
    EXPECT_EQ(number([] { SetStatusCaption(nullptr, QString()); }), 91);
}

TEST_F(ProgressTest, DelayWaitsWithEventsRunningAndWithoutSpinning) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuStart = std::clock();
    DelayWithEvents(300);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_GE(wall.elapsed(), 300);
    EXPECT_GE(ticks, 3);
    EXPECT_LT(cpuMs, 150.0) << "the wait must sleep, not poll";
}

TEST_F(ProgressTest, DelayOfZeroReturnsAtOnce) {
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    DelayWithEvents(0);
    DelayWithEvents(-5);
    EXPECT_EQ(ran, 0);
}

namespace {

// Qt's warnings of the test's own thread and others, while installed.
class QtWarnings {
public:
    QtWarnings() { previous = qInstallMessageHandler(&QtWarnings::note); }
    ~QtWarnings() { qInstallMessageHandler(previous); }
    static QStringList seen() {
        const std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }

private:
    static void note(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            texts << text;
        }
        if (previous) previous(type, context, text);
    }
    static inline std::mutex mutex;
    static inline QStringList texts;
    static inline QtMessageHandler previous = nullptr;
};

}  // namespace

// A clock that moves on every read, by more than half the wait: the wait
// may be over between the look at the time left and the timer's start. The
// wait still ends, and never with a timer of a negative interval, which
// would not start and so would hold the wait for ever. The wait runs on a
// thread of its own, so that a wait that hangs is ended and told.
TEST_F(ProgressTest, DelayEndsOnAClockThatMovesOnEveryRead) {
    std::atomic<qint64> now{0};
    PlatformClock::setSteadyClock([&now] { return now += 60; });
    QtWarnings warnings;
    std::unique_ptr<QThread> waiter(QThread::create([] { DelayWithEvents(100); }));
    waiter->start();
    const bool ended = waiter->wait(QDeadlineTimer(5000));
    if (!ended) {
        waiter->exit();  // ends the wait's own event loop
        waiter->wait();
    }
    PlatformClock::setSteadyClock(nullptr);
    EXPECT_TRUE(ended) << "the wait did not end";
    EXPECT_EQ(warnings.seen().filter(QStringLiteral("negative")), QStringList());
}
