/*
 * now and steadyMs read the real clocks unless setFixedNow or setSteadyClock installed
 * replacements. Setting an invalid QDateTime or an empty function returns to the real clock.
 */
#include "platform/PlatformClock.h"

#include <QDeadlineTimer>

namespace {
QDateTime &fixedNow() {
    static QDateTime moment;
    return moment;
}
std::function<qint64()> &steadyClock() {
    static std::function<qint64()> clock;
    return clock;
}
}  // namespace

QDateTime PlatformClock::now() { return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime(); }

void PlatformClock::setFixedNow(const QDateTime &moment) { fixedNow() = moment; }

qint64 PlatformClock::steadyMs() { return steadyClock() ? steadyClock()() : QDeadlineTimer::current().deadline(); }

void PlatformClock::setSteadyClock(std::function<qint64()> clock) { steadyClock() = std::move(clock); }
