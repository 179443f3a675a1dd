// The current local date and time for everything that stamps files and log
// lines, and a steady clock for waits. Tests may fix the one to a chosen
// moment and put a clock of their own in place of the other. UI thread only;
// a steady clock put in place before a thread starts may be read by it.
#pragma once

#include <functional>

#include <QDateTime>

class PlatformClock {
public:
    static QDateTime now();
    // A valid moment fixes now(); an invalid one returns to the real clock.
    static void setFixedNow(const QDateTime &moment);

    // Milliseconds on a clock that never goes back (no date: only
    // differences mean anything).
    static qint64 steadyMs();
    // A clock of the test's own for steadyMs(); an empty one returns to the
    // real clock.
    static void setSteadyClock(std::function<qint64()> clock);
};
