// What one call of an upgrade step works with: the target's connection
// string, one clsDataInfo, the bar and the label it was given, and the fold
// of its phases' results into the step's result (0 done, 1 warnings,
// 2 failed). A step driver makes one StepKit per CheckData or UpgradeData
// call and runs its table of phase rows:
//
//   StepKit kit(PoBar, LblObject, SQLConnectString);
//   const PhaseRow<clsBaseSys> phases[] = {
//       {"升级账套选项...", "账套选项", 5, kEveryRun, &clsBaseSys::UpgradeOptions},
//       {"升级会计期间..", "基础资料-会计期间", 10, kEveryRun, &clsBaseSys::UpgradePeriods},
//   };
//   kit.runPhases(phases, *this);
//   return kit.result();
//
// A null bar or label is allowed (checks show no progress). UI thread only.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QVariant>

#include "foundation/clsDataInfo.h"

class ProgressBar;
class QLabel;

// The entry of a failure that raised an error: project, "发生错误：" and the
// error's description, status 2, with the detail text when one is given.
void LogRaised(const QString &project, const std::exception &e, const QString &detail = QString());
// The same with the phase's own failure text in place of "发生错误：", and
// on a new line the statement that failed when there is one.
void LogRaised(const QString &project, const QString &failureText, const std::exception &e, const QString &statement);
// The one failure entry of a step that writes its own (the fixed-asset and
// cashier steps), status 2 under the step's project: the phase's own text,
// else the error it raised, else "升级<project>没有完成。", so that the entry
// never goes without a cause. Returns the text written.
QString LogStepFailure(const QString &project, const QString &phaseText, const QString &raised);

class StepKit;

// Told after each phase runPhases runs: its row's caption and project, and
// its 0/1/2 (2 also for an error it raised). The runner prints it when
// asked, so that a phase is timed from its own boundaries; the steps need
// none.
using PhaseObserver = std::function<void(const QString &caption, const QString &project, int result)>;
// Installs the observer and returns the previous one (none: nothing told).
PhaseObserver SetPhaseObserver(PhaseObserver observer);

// The runs of a step that hold a phase (PhaseRow::modes).
enum PhaseModes { kAllDataRun = 1, kBalancesOnlyRun = 2, kEveryRun = 3 };

// One row of a step driver's phase table.
template <class Step>
struct PhaseRow {
    const char *caption;  // "": the label stays as it is
    const char *project;  // the entry of an error the phase raises is logged under it (nullptr: the route's stepEntry)
    int progressAfter;    // -1: the bar stays where it is
    int modes;            // PhaseModes: the runs that hold the phase
    int (Step::*run)(StepKit &);  // nullptr: not run in this installation
};

// How a driver's table runs where it differs from "caption, phase, bar".
struct PhaseRoute {
    int mode = kAllDataRun;             // the run under way; rows without it are passed over
    bool captionWhenSkipped = false;    // a phase an earlier failure skips still shows its caption
    bool captionAfter = false;          // the caption is shown after the phase (it names what follows)
    bool progressOnlyWhenDone = false;  // a failed phase leaves the bar where it was
    // For a step that writes one entry of its own for a failure: its
    // project. An error a phase raises is then kept for that entry (in place
    // of a failure text left before it) instead of being logged under the
    // row's project, and after a failed phase runPhases writes the entry
    // (StepKit::logStepFailure). The rows' project is then not read.
    QString stepEntry;
};

class StepKit {
public:
    // connectString "" means g_TargetConnectString.
    StepKit(ProgressBar *bar, QLabel *label, const QString &connectString);
    StepKit(const StepKit &) = delete;
    StepKit &operator=(const StepKit &) = delete;

    const QString &connectString() const { return m_connectString; }
    clsDataInfo &data() { return m_data; }
    ProgressBar *bar() const { return m_bar; }
    QLabel *label() const { return m_label; }

    // The run's settings record's "Option", which chooses every step's
    // mode: 0 upgrades all data, 1 the balances only. None when the
    // settings hold no record. Each step reads its mode through this one
    // reading; where a step takes the value its own way, it says so there.
    static std::optional<QVariant> UpgradeOption();

    // The label's caption (nothing without a label).
    void caption(const QString &text);
    // InitProgress(bar, max, true) (nothing without a bar).
    void initProgress(int max = 100);
    // SetProgress (nothing without a bar); lets pending events run.
    void progress(int value);

    // Moves the bar within the phase under way: done of total of the way
    // from where the phase found it to the row's progressAfter. Drawn only
    // when the value changes, so a phase may call it for every item.
    void phaseProgress(qint64 done, qint64 total);
    // Runs a driver's table in its order: each row of route.mode whose run is
    // set, unless an earlier phase failed: its caption (when not empty), the
    // phase, then the bar at its progressAfter (when 0 or more). The phase's
    // 0/1/2 is folded in; an error escaping the phase is logged under the
    // row's project with "发生错误：" and its description (LogRaised) and
    // counts as 2. The route changes what its fields say.
    template <class Step, class Rows>
    void runPhases(const Rows &rows, Step &step, const PhaseRoute &route = {}) {
        for (const PhaseRow<Step> &row : rows)
            if (row.run && (row.modes & route.mode))
                runPhase(
                    QString::fromUtf8(row.caption), QString::fromUtf8(row.project ? row.project : ""),
                    row.progressAfter, [&] { return (step.*row.run)(*this); }, route);
        writeStepEntry(route);
    }
    // For steps whose phases each work on what the earlier ones left: a
    // failed phase no longer keeps runPhases from running the later ones
    // (the step still ends with 2).
    void runPhasesAfterFailure() { m_stopAtFailure = false; }
    // Folds a result in (anything but 1 and 2 counts as 0).
    void fold(int phaseResult);
    // 2 when any folded result was 2, else 1 when any was 1, else 0.
    int result() const;
    // The last folded result was 2.
    bool failed() const { return m_last == 2; }

    // The failure of a step that writes one entry of its own (route
    // stepEntry). A phase, or a helper of its room, leaves the failure's text
    // here (the failed statement's message and the server's reason); an
    // error raised replaces it with its description.
    void failWith(const QString &text) { m_failureText = text; }
    void failWith(const std::exception &raised);
    // Writes the step's one entry under project (LogStepFailure: the text
    // left, else the error raised, else "升级<project>没有完成。") and
    // returns its text, which stepFailure() gives after.
    QString logStepFailure(const QString &project);
    const QString &failureText() const { return m_failureText; }
    const QString &stepFailure() const { return m_stepFailure; }

    // One batch in its own transaction (clsDataInfo::ExecuteSQL); on failure
    // error holds the server's text and nothing is logged.
    bool execute(const QString &sql, QString &error);
    // The same with the batch's ? markers bound to values, in order.
    bool execute(const QString &sql, const std::vector<QVariant> &values, QString &error);
    // A read-only client-side recordset; raises every server error except
    // 7303 (no recordset), as GetRs does.
    std::optional<ado::Recordset> query(const QString &sql);
    // A forward-only, read-only recordset that holds one row at a time: for
    // walking a large result once, in its order. Raises every server error
    // except 7303 (no recordset).
    std::optional<ado::Recordset> stream(const QString &sql);
    // The first column of the first row, Null when there is no row.
    QVariant scalar(const QString &sql);
    // Makes an index on a staged copy that statements key into row by row.
    // One already there (an earlier stage or run made it) or a table that
    // was not staged is left as it is: nothing is logged, as nothing failed.
    void indexStagedCopy(const QString &createIndexSql);

private:
    // One row of runPhases; false when the phase was skipped or failed.
    bool runPhase(const QString &caption, const QString &project, int progressAfter, const std::function<int()> &phase,
                  const PhaseRoute &route);
    // The step's one entry after runPhases, when the route asks for it and a
    // phase failed.
    void writeStepEntry(const PhaseRoute &route);

    ProgressBar *m_bar;
    QLabel *m_label;
    QString m_connectString;
    clsDataInfo m_data;
    int m_last = 0;
    bool m_warned = false;
    bool m_failedOnce = false;
    bool m_stopAtFailure = true;
    int m_phaseFrom = 0;  // the bar when the phase under way started
    int m_phaseTo = -1;   // its progressAfter (-1: the bar stays)
    QString m_failureText;
    QString m_raised;
    QString m_stepFailure;
};
