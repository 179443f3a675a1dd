// One run at a time on an installation. Every run of the installation logs
// into the one log table of its account-control database and writes its
// reports into the one report folder, so a run (the wizard's data check or
// upgrade, a whole runner run) holds a lock for as long as it lasts, for
// every user of the program's data folder. The lock is the system's lock
// on a file there: it goes with the process, so a run that died leaves
// nothing held. The file tells who holds it. Holds nest within a process.
// UI thread only.
#pragma once

#include <QDateTime>
#include <QString>

// The run that holds the lock, as far as its file tells.
struct InstallationHolder {
    QString program;  // "" when unknown
    qint64 pid = 0;   // 0 when unknown
    QString user;     // "" when unknown
    QDateTime since;  // invalid when unknown
};

class InstallationLock {
public:
    // Takes the lock at once, or finds it held by another run; never waits.
    InstallationLock();
    ~InstallationLock();
    InstallationLock(const InstallationLock &) = delete;
    InstallationLock &operator=(const InstallationLock &) = delete;

    bool held() const { return m_held; }
    // When not held: the run that holds the lock.
    const InstallationHolder &holder() const { return m_holder; }
    // What the operator is told when not held: the run that holds the
    // installation, or why the lock file could not be used.
    QString refusal() const;

    // The lock file: <data folder>/AcctUpgrade.lock.
    static QString path();

private:
    bool m_held = false;
    int m_error = 0;  // errno of a lock file that could not be used
    InstallationHolder m_holder;
};
