/*
 * Carries one step call's connection, data access, bar and label, and folds each phase's 0/1/2
 * into the step's result. runPhases hands each row to runPhase. runPhase skips the phase after a
 * failure unless told otherwise, shows the caption before or after as the route says, and counts
 * an escaping exception as 2. It then tells the process-wide observer and moves the bar. For steps
 * that write their own entry, the failure text and raised description wait in the kit until
 * writeStepEntry logs them. Queries go through clsDataInfo with the kit's connection string,
 * except stream, which opens its own server-side connection.
 */
#include "upgrade/common/StepKit.h"

#include <algorithm>

#include "controls/ProgressBar.h"
#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/Progress.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwList.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"

namespace {

// The server's error for a linked data source that cannot be initialised.
constexpr int kLinkedSourceError = 7303;

PhaseObserver &phaseObserver() {
    // A function-local static: one observer for the whole process, made on first call.
    static PhaseObserver observer;
    return observer;
}

}  // namespace

PhaseObserver SetPhaseObserver(PhaseObserver observer) {
    // The caller gets back the observer that was installed, so it can put it back later.
    PhaseObserver previous = std::move(phaseObserver());
    phaseObserver() = std::move(observer);
    return previous;
}

void LogRaised(const QString &project, const std::exception &e, const QString &detail) {
    WriteUpgradeLog(project, QStringLiteral("发生错误：") + ErrorDescription(e), detail, 2);
}

void LogRaised(const QString &project, const QString &failureText, const std::exception &e, const QString &statement) {
    QString description = failureText + ErrorDescription(e);
    if (!statement.isEmpty()) description += QStringLiteral("\r\n") + statement;
    WriteUpgradeLog(project, description, QString(), 2);
}

QString LogStepFailure(const QString &project, const QString &phaseText, const QString &raised) {
    QString text = phaseText.isEmpty() ? raised : phaseText;
    if (text.isEmpty()) text = QStringLiteral("升级") + project + QStringLiteral("没有完成。");
    WriteUpgradeLog(project, text, QString(), 2);
    return text;
}

StepKit::StepKit(ProgressBar *bar, QLabel *label, const QString &connectString)
    : m_bar(bar), m_label(label), m_connectString(connectString.isEmpty() ? g_TargetConnectString : connectString) {}

void StepKit::caption(const QString &text) {
    if (m_label) SetStatusCaption(m_label, text);
}

void StepKit::initProgress(int max) {
    if (m_bar) InitProgress(m_bar, max, true);
}

void StepKit::progress(int value) {
    if (m_bar) SetProgress(m_bar, value);
}

void StepKit::phaseProgress(qint64 done, qint64 total) {
    // Nothing is drawn without a bar, when the phase has no target (m_phaseTo stays -1, below any
    // start), or when total is 0, which would divide by zero.
    if (!m_bar || m_phaseTo < m_phaseFrom || total <= 0) return;
    // Example: bar at 20, progressAfter 60, done 3 of 12 gives 3 * 40 / 12 = 10, so the bar goes
    // to 30. Clamping done keeps an overshoot from passing progressAfter.
    const qint64 within = std::clamp<qint64>(done, 0, total) * (m_phaseTo - m_phaseFrom) / total;
    const int value = m_phaseFrom + static_cast<int>(within);
    // Comparing with the bar's value spares per-item calls a redraw and an event pass when nothing
    // changed.
    if (value != m_bar->Value()) progress(value);
}

std::optional<QVariant> StepKit::UpgradeOption() {
    // The settings list is read from index 1; that first record holds the run's options.
    if (g_UpgradeSettings.Count() < 1) return std::nullopt;
    const QVariant record = g_UpgradeSettings.Item(1);
    if (!record.canConvert<PnwDictionary>()) return std::nullopt;
    return record.value<PnwDictionary>().Item(QStringLiteral("Option"));
}

bool StepKit::runPhase(const QString &captionText, const QString &project, int progressAfter,
                       const std::function<int()> &phase, const PhaseRoute &route) {
    // failed() looks only at the last folded result, and a skipped phase folds nothing, so after
    // one failure every later row is skipped.
    if (failed() && m_stopAtFailure) {
        if (route.captionWhenSkipped && !captionText.isEmpty()) caption(captionText);
        return false;
    }
    if (!route.captionAfter && !captionText.isEmpty()) caption(captionText);
    m_phaseFrom = m_bar ? m_bar->Value() : 0;
    m_phaseTo = progressAfter;
    // Starts at 2 so a phase that throws counts as failed.
    int phaseResult = 2;
    try {
        phaseResult = phase();
    } catch (const std::exception &e) {
        // With a stepEntry, the description is kept for the step's one entry; otherwise it is
        // logged at once under the row's project.
        if (!route.stepEntry.isEmpty())
            failWith(e);
        else
            LogRaised(project, e);
    }
    fold(phaseResult);
    if (phaseObserver()) phaseObserver()(captionText, project, phaseResult);
    if (route.captionAfter && !captionText.isEmpty()) caption(captionText);
    // A negative progressAfter leaves the bar as it is; with progressOnlyWhenDone, a failed phase
    // leaves it too.
    if (progressAfter >= 0 && !(route.progressOnlyWhenDone && phaseResult == 2)) progress(progressAfter);
    return !failed();
}

void StepKit::writeStepEntry(const PhaseRoute &route) {
    // result() is 2 when any phase failed, not only the last, so runPhasesAfterFailure steps still
    // get their entry.
    if (route.stepEntry.isEmpty() || result() != 2) return;
    logStepFailure(route.stepEntry);
}

void StepKit::failWith(const std::exception &raised) {
    // Clearing the text makes the raised description the entry's cause, since LogStepFailure
    // prefers the text.
    m_raised = ErrorDescription(raised);
    m_failureText.clear();
}

QString StepKit::logStepFailure(const QString &project) {
    m_stepFailure = LogStepFailure(project, m_failureText, m_raised);
    return m_stepFailure;
}

void StepKit::fold(int phaseResult) {
    // Any other value, for example -1 or 3, counts as 0, and it also clears failed() after an
    // earlier 2.
    m_last = (phaseResult == 1 || phaseResult == 2) ? phaseResult : 0;
    if (m_last == 1) m_warned = true;
    if (m_last == 2) m_failedOnce = true;
}

int StepKit::result() const {
    if (m_failedOnce) return 2;
    return m_warned ? 1 : 0;
}

bool StepKit::execute(const QString &sql, QString &error) { return m_data.ExecuteSQL(m_connectString, sql, error); }

bool StepKit::execute(const QString &sql, const std::vector<QVariant> &values, QString &error) {
    return m_data.ExecuteSQL(m_connectString, sql, values, error);
}

std::optional<ado::Recordset> StepKit::query(const QString &sql) {
    QString error;
    return m_data.GetRs(m_connectString, sql, true, error);
}

std::optional<ado::Recordset> StepKit::stream(const QString &sql) {
    try {
        ado::Connection connection;
        connection.ConnectionString = m_connectString;
        // A server-side cursor keeps the rows on the server; clsDataInfo's GetRs opens
        // client-side, which is why this opens its own connection.
        connection.CursorLocation = ado::adUseServer;
        connection.Open();
        ado::Recordset rs;
        rs.Open(sql, connection, ado::adOpenForwardOnly, ado::adLockReadOnly);
        rs.LockType = ado::adLockReadOnly;
        return rs;  // the recordset keeps the session open
    } catch (const ado::AdoError &e) {
        // 7303 gives no recordset, as query does; every other ADO error goes to the caller.
        if (e.number() == kLinkedSourceError) return std::nullopt;
        throw;
    }
}

void StepKit::indexStagedCopy(const QString &createIndexSql) {
    try {
        query(createIndexSql);
    } catch (const std::exception &) {
        // Already there, or its table is not staged: nothing to index.
    }
}

QVariant StepKit::scalar(const QString &sql) {
    auto rs = query(sql);
    // Null also when the query gives no recordset or the row has no column.
    if (!rs || rs->Eof() || rs->fieldCount() < 1) return QVariant();
    return rs->Fields(0).Value;
}
