// upgraderun: the wizard's data check and upgrade run without a window, on
// a stand-in installation laid out by the standin tool. It goes through the
// same start-up, settings rules, stage registry, log, reports and mapping
// dialogs as the wizard; message boxes are answered from the answers file,
// then with their default button, and the dialogs' questions from the same
// file (see DialogAnswerer). Every log entry is printed as it is written
// ("status <tab> project <tab> description"), then the report paths. A
// finished upgrade that logged an error entry ends with its own status; so
// does a run that did not fail but lost an entry the log could not write,
// or a report the disk did not take whole (its path is not printed). A run
// holds its installation from start to end: while another run (the
// runner's or a wizard's, of any user) holds it, the run is refused at once
// with status 2, naming the run that holds it.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QTextStream>

#include "AnswersFile.h"
#include "DialogAnswerer.h"
#include "KnownQuestions.h"
#include "RunnerOptions.h"
#include "StandinLayout.h"
#include "accounts/CXRAc.h"
#include "controls/ProgressBar.h"
#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/HtmlReport.h"
#include "foundation/InstallationLock.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/MessageBoxSeam.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"
#include "wizard/MappingDialogs.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "wizard/SettingsValidator.h"
#include "wizard/StageRegistry.h"
#include "wizard/StartUp.h"
#include "wizard/UpgradeRuns.h"
#include "upgrade/common/StepKit.h"
#include "wizard/WizardHooks.h"
#include "wizard/WizardServices.h"

namespace {

constexpr int kDone = 0, kWarnings = 1, kFailed = 2, kErrors = 3;

QTextStream &out() {
    static QTextStream s(stdout);
    return s;
}

// A field of an output record: tabs and line breaks escaped, so that every
// record stays one line.
QString field(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// The run's exit status, after the peak memory the process needed.
int finish(int status) {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0) out() << "peak memory\t" << usage.ru_maxrss / 1024 << " MB" << Qt::endl;
    return status;
}

// One line of the runner's own on stderr, after what stdout holds so far.
void tell(const QString &what) {
    out().flush();
    QTextStream(stderr) << "upgraderun: " << what << Qt::endl;
}

int fail(const QString &why) {
    tell(why);
    return kFailed;
}

// Tells every line of the answers file that cannot be taken, each with its
// place in the file, in line order: the lines it could not read (lineErrors,
// "line N: ..."), the answers that named rows their dialog did not show or
// that their dialog refused, and those that could not be judged, with why
// (notJudged); true when there were any.
bool toldUnmatched(const DialogAnswerer &dialogs, const AnswersFile &answers, const QString &file,
                   const QList<AnswersFile::LineError> &lineErrors = {},
                   const QList<AnswersFile::LineError> &notJudged = {}) {
    QList<QPair<int, QString>> told;
    for (const auto &[number, what] : lineErrors) told.append({number, field(what)});
    for (const QString &line : dialogs.unmatched()) {
        const QString why = dialogs.whyUnmatched(line);
        told.append({answers.lineNumber(line),
                     QStringLiteral("line %1: the dialog shows no row for the answer ").arg(answers.lineNumber(line)) +
                         field(line) + (why.isEmpty() ? QString() : QStringLiteral(": ") + field(why))});
    }
    for (const QString &line : dialogs.refused()) {
        const QString why = dialogs.whyRefused(line);
        told.append({answers.lineNumber(line),
                     QStringLiteral("line %1: the dialog refuses the answer ").arg(answers.lineNumber(line)) +
                         field(line) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)});
    }
    for (const auto &[number, what] : notJudged) told.append({number, field(what)});
    std::stable_sort(told.begin(), told.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : told) tell(file + QStringLiteral(": ") + entry.second);
    return !told.isEmpty();
}

// The line that ends a run whose check failed: the check's own cause, its
// error entries, else the boxes it showed.
QString checkFailure(const QStringList &errors, const QStringList &messages) {
    const QStringList &causes = !errors.isEmpty() ? errors : messages;
    QStringList lines;
    for (const QString &cause : causes) lines << field(cause.simplified());
    return QStringLiteral("the check failed") +
           (lines.isEmpty() ? QString() : QStringLiteral(": ") + lines.join(QStringLiteral("; ")));
}

// The answers of dialog that no run of this check could judge: each line
// that is left, why, and marked taken.
QList<AnswersFile::LineError> notJudgedAnswers(AnswersFile &answers, const QString &dialog, const QString &why) {
    QList<AnswersFile::LineError> out;
    for (const QString &line : answers.takeRest(dialog)) {
        const int number = answers.lineNumber(line);
        out.append({number, QStringLiteral("line %1: cannot be judged before %2: %3").arg(number).arg(why, line)});
    }
    return out;
}

// The business-unit and pay-item dialogs end well whatever they were
// given, so an answer they could not place would let their step go on and
// the run finish on a report of successes. Their askers raise it instead:
// the step fails with the cause and the run stops there, as it does where
// the operator's closing of a dialog fails the step.
void stopAtUnplacedAnswers(const DialogAnswerer &dialogs, const QString &file) {
    const auto checked = [&dialogs, file](auto ask) {
        return [&dialogs, file, ask](auto &&...arguments) {
            const qsizetype unmatched = dialogs.unmatched().size(), refused = dialogs.refused().size();
            auto answer = ask(std::forward<decltype(arguments)>(arguments)...);
            QStringList causes;
            for (qsizetype i = unmatched; i < dialogs.unmatched().size(); ++i)
                causes << QStringLiteral("答案文件“%1”中的答案“%2”在对话框中没有对应的行")
                              .arg(file, dialogs.unmatched().at(i));
            for (qsizetype i = refused; i < dialogs.refused().size(); ++i)
                causes << QStringLiteral("答案文件“%1”中的答案“%2”被对话框拒绝").arg(file, dialogs.refused().at(i));
            if (!causes.isEmpty()) throw PnwError(-1, QStringLiteral("upgraderun"), causes.join(QStringLiteral("；")));
            return answer;
        };
    };
    BusinessUnitAskerHook() = checked(BusinessUnitAskerHook());
    SetPayrollDataTypeAsker(checked(SetPayrollDataTypeAsker(nullptr)));
}

// A folder of the user's own for the window system's run-time files, as the
// platform would choose it, so that it need not warn about a missing one.
void ensureRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QString dir = QDir::temp().filePath(QStringLiteral("runtime-") + QString::number(getuid()));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

// The offscreen platform cannot round the dialogs' corners and says so for
// every dialog; that notice is no failure of the run.
QtMessageHandler g_qtHandler = nullptr;
void quietPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message == QLatin1String("This plugin does not support setting window masks")) return;
    if (g_qtHandler) g_qtHandler(type, context, message);
}

// Deletes the run's new account set when it exists; says so.
void deleteNewAccount(const QString &number) {
    if (!WizardHooks::ExistAcct(number)) return;
    const bool deleted = WizardHooks::DeleteAcct(number);
    out() << "account set\t" << field(number) << '\t' << (deleted ? "deleted" : "could not be deleted") << Qt::endl;
}

// --delete: an account set a killed run left, through the administration
// calls the wizard deletes its own with.
int deleteLeftAccount(const QString &number) {
    auto server = ServerAdmin();
    if (!server || !server->AdoptAccount(number)) return fail(QStringLiteral("not an account number: ") + number);
    // The login account creation logs on with.
    if (!server->CheckRight(g_ServerUser, g_ServerPassword, server->GetDomainName().toUpper(), false))
        return fail(QStringLiteral("cannot log on to the server: ") + server->strMsg);
    // A deletion that dropped the database but could not remove the
    // registry row leaves the row alone: it goes the same way.
    if (!WizardHooks::ExistAcct(number)) {
        QString error;
        std::optional<ado::Recordset> rs;
        try {
            rs = clsDataInfo().GetRs(g_AcctCtlConnectString,
                                     SqlText("select count(*) as n from t_ad_xrAccount_gl where FAcctNumber={number}")
                                         .text("number", number),
                                     true, error);
        } catch (const std::exception &e) {
            error = ErrorDescription(e);
        }
        if (!rs) return fail(QStringLiteral("the account registry could not be read: ") + error);
        const bool registered = rs->value(QStringLiteral("n")).toInt() > 0;
        if (!registered) {
            out() << "account set\t" << field(number) << "\tnot found" << Qt::endl;
            return kDone;
        }
    }
    if (!WizardHooks::DeleteAcct(number))
        return fail(QStringLiteral("the account set could not be deleted: ") + number);
    out() << "account set\t" << field(number) << "\tdeleted" << Qt::endl;
    return kDone;
}

}  // namespace

int main(int argc, char *argv[]) {
    // A headless run by default; a display is used only when asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeDir();
    g_qtHandler = qInstallMessageHandler(quietPlatformNotices);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<RunnerOptions> options = RunnerOptions::parse(arguments, error);
    if (!options) {
        std::fputs(qPrintable(error + QLatin1Char('\n') + RunnerOptions::usage()), stderr);
        return kFailed;
    }
    if (options->help) {
        out() << RunnerOptions::usage() << Qt::flush;
        return kDone;
    }
    if (!QFileInfo(options->standin).isDir()) return fail(QStringLiteral("no installation at ") + options->standin);
    for (const auto &[name, value] : StandinLayout::environmentOf(options->standin.toStdString()))
        qputenv(name.c_str(), QByteArray::fromStdString(value));

    // The lines the file cannot take are told with every other answer it
    // gives that the run can judge, after the check has staged the source.
    AnswersFile answers;
    QList<AnswersFile::LineError> lineErrors;
    if (!options->answers.isEmpty()) {
        QFile file(options->answers);
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + options->answers);
        std::optional<AnswersFile> read = AnswersFile::parse(file.readAll(), lineErrors);
        if (!read) {
            for (const auto &error : lineErrors) tell(options->answers + QStringLiteral(": ") + error.second);
            return kFailed;
        }
        answers = *read;
    }

    QApplication app(argc, argv);
    ConnectWizardServices();
    bool warned = false;
    QStringList errors;  // "project: description" of every error entry
    SetUpgradeLogSink([&warned, &errors](const UpgradeLogLine &line) {
        if (line.status == GetStatusName(1)) warned = true;
        if (line.status == GetStatusName(2)) errors << line.project + QStringLiteral(": ") + line.description;
        out() << field(line.status) << '\t' << field(line.project) << '\t' << field(line.description) << Qt::endl;
    });
    // An entry the log could not keep is in no report: it is told here, and
    // the run cannot end as a clean one.
    int lost = 0;
    SetLostUpgradeLogSink([&lost](const UpgradeLogLine &line) {
        ++lost;
        tell(QStringLiteral("a log entry could not be written: ") + field(line.status) + QStringLiteral(": ") +
             field(line.project) + QStringLiteral(": ") + field(line.description));
    });
    // A report the disk did not take whole is no report to read: its path is
    // told on stderr instead, with the cause its writer gave, and its log
    // tables stay in AcctCtl.
    QHash<QString, QString> unwritten;  // path, cause
    WizardHooks::WriteHtmlReport = [&unwritten](const QString &title) {
        QString cause;
        if (::WriteHtmlReport(title, &cause)) return QString();
        unwritten.insert(g_WizardStep == 2 ? g_CheckReportPath : g_UpgradeReportPath, cause);
        return cause;
    };
    const auto report = [&unwritten](const char *which, const QString &path) {
        if (!unwritten.contains(path)) {
            out() << which << '\t' << field(path) << Qt::endl;
            return;
        }
        const QString cause = unwritten.value(path);
        tell(QLatin1String(which) + QStringLiteral(" could not be written whole: ") + field(path) +
             (cause.isEmpty() ? QString() : QStringLiteral(": ") + field(cause)));
    };
    const auto ending = [&lost, &unwritten](int status) {
        return (lost > 0 || !unwritten.isEmpty()) && status != kFailed ? kErrors : status;
    };
    QStringList checkMessages;  // the prompts of the boxes the check shows
    MessageBoxSeam::setResponder([&answers, &checkMessages](const MessageRequest &request) {
        if (g_WizardStep == 2) checkMessages << request.prompt;
        const int reply =
            answers.replies.isEmpty() ? MessageBoxSeam::defaultResult(request.buttons) : answers.replies.takeFirst();
        out() << "message\t" << field(request.title) << '\t' << field(request.prompt) << "\tanswer " << reply
              << Qt::endl;
        return reply;
    });
    // The steps ask through the same dialogs as in the wizard; the answers
    // file answers them.
    InstallMappingDialogs();
    DialogAnswerer dialogs(answers, [](const QStringList &fields) {
        QStringList escaped;
        for (const QString &f : fields) escaped << field(f);
        out() << escaped.join(QLatin1Char('\t')) << Qt::endl;
    });
    stopAtUnplacedAnswers(dialogs, options->answers);

    SetStageObserver([](int code, int result, double seconds) {
        out() << "stage\t" << GetStepName(code) << '\t' << result << '\t' << QString::number(seconds, 'f', 2) << " s"
              << Qt::endl;
    });

    if (options->phases)
        SetPhaseObserver([](const QString &caption, const QString &project, int result) {
            out() << "phase\t" << field(project) << '\t' << field(caption) << '\t' << result << Qt::endl;
        });

    ApplyProgramDefaults();
    if (!PassVersionGate()) return fail(QStringLiteral("no Professional installation of version 13.0 or later"));
    // The run holds the installation from here to its end, before anything
    // is created; another run's hold refuses it at once.
    const InstallationLock installation;
    if (!installation.held()) return fail(installation.refusal());
    if (!options->deleteNumber.isEmpty()) return deleteLeftAccount(options->deleteNumber);

    SettingsInput in;
    in.source = QFileInfo(options->source).absoluteFilePath();
    in.acctNumber = options->number;
    in.acctName = options->name.isEmpty() ? RunnerOptions::defaultName(in.source) : options->name;
    in.dbDir = QDir(options->standin).absoluteFilePath(QStringLiteral("data/databases"));
    in.option = options->balancesOnly ? 1 : 0;
    QDir().mkpath(in.dbDir);
    try {
        const SettingsVerdict verdict = SettingsValidator().validate(in);
        if (verdict.kind == SettingsVerdict::Rejected) {
            const bool nameFromFile = options->name.isEmpty() && verdict.focus == SettingsField::AcctName;
            return fail(verdict.message + (nameFromFile ? QStringLiteral(" (the name \"") + in.acctName +
                                                              QStringLiteral("\" comes from the file name: give one "
                                                                             "with --name)")
                                                        : QString()));
        }
        if (verdict.kind == SettingsVerdict::FolderRejected)
            return fail(QStringLiteral("the server folder was refused"));
    } catch (const PnwError &e) {
        return fail(e.description());
    }
    g_UpgradeSettings = PnwList();
    g_UpgradeSettings.Add(SettingsValidator::SettingsRecord(in));
    const auto notReached = [&answers] {
        for (const QString &line : answers.unused()) out() << "not reached\t" << field(line) << Qt::endl;
    };

    // Nothing shows them, but each step still draws them: at the size of the
    // wizard's bars, not the 640x480 of an unsized widget.
    const QSize barSize(400, 40);
    ProgressBar checkBar;
    checkBar.resize(barSize);
    QLabel label;
    g_WizardStep = 2;
    const RunOutcome check = RunDataCheck(&checkBar, &label);
    report("check report", g_CheckReportPath);

    // Once the source is staged and its chart read, every answer of the file
    // is judged before the long steps, whatever the check found, so that a
    // mistyped row, a type that cannot hold its item's values or an open
    // question stops the run here, all of them told at once, rather than at
    // its step. A check-only run judges them alike: it stops where the full
    // run would. The business units wait for the natures the check settles.
    const bool staged = WizardHooks::ExistAcct(in.acctNumber) && g_AcctLevelCount > 0;
    const bool naturesSettled = check == RunOutcome::Passed || g_CurrentModule > StageRegistry::BaseData;
    int open = 0;
    QList<KnownDialog> known;
    QString unread;  // why the questions could not be read
    if (staged) {
        try {
            known = ReadKnownQuestions(WizardHooks::GetConnectString(in.acctNumber), naturesSettled);
            open = dialogs.judgeAhead(known);
        } catch (const std::exception &e) {
            unread = ErrorDescription(e);
        }
    }
    if (check == RunOutcome::Passed && !unread.isEmpty()) {
        deleteNewAccount(in.acctNumber);
        return finish(fail(QStringLiteral("the questions of the upgrade could not be read: ") + unread));
    }
    // The answers judged ahead were reached; the others wait for their dialog.
    const auto judgedReached = [&answers, &known] {
        for (const KnownDialog &d : known) answers.takeRest(d.dialog);
    };
    if (check != RunOutcome::Passed || open > 0 || !lineErrors.isEmpty() || !dialogs.unmatched().isEmpty() ||
        !dialogs.refused().isEmpty()) {
        // Nothing is left behind that was not upgraded: the number stays free.
        deleteNewAccount(in.acctNumber);
        judgedReached();
        // What the check stopped before is said, by its dialog.
        QList<AnswersFile::LineError> notJudged;
        if (check != RunOutcome::Passed) {
            const QString before = !staged ? QStringLiteral("the check stages the source and reads its chart")
                                   : !unread.isEmpty()
                                       ? QStringLiteral("the new set can be read (") + unread + QLatin1Char(')')
                                       : QString();
            if (!naturesSettled)
                notJudged << notJudgedAnswers(answers, QStringLiteral("nature"),
                                              QStringLiteral("the check asks the accounts' natures"));
            for (const QString &dialog : {QStringLiteral("unit"), QStringLiteral("payitem"), QStringLiteral("bank")})
                if (!before.isEmpty()) notJudged << notJudgedAnswers(answers, dialog, before);
            if (!before.isEmpty() || !naturesSettled)
                notJudged << notJudgedAnswers(
                    answers, QStringLiteral("businessunit"),
                    before.isEmpty() ? QStringLiteral("the check settles the accounts' natures") : before);
        }
        notReached();
        toldUnmatched(dialogs, answers, options->answers, lineErrors, notJudged);
        if (open > 0)
            tell(QString::number(open) +
                 QStringLiteral(" question(s) have no answer: fill in the unanswered lines and run again"));
        // The answers told above wait for the check: its own cause comes last.
        if (check != RunOutcome::Passed) tell(checkFailure(errors, checkMessages));
        return finish(kFailed);
    }
    if (options->checkOnly) {
        deleteNewAccount(in.acctNumber);
        judgedReached();
        notReached();
        return finish(ending(warned ? kWarnings : kDone));
    }

    UpgradeBars bars{};
    std::vector<std::unique_ptr<ProgressBar>> owned;
    for (ProgressBar *&bar : bars) {
        bar = owned.emplace_back(std::make_unique<ProgressBar>()).get();
        bar->resize(barSize);
    }
    g_WizardStep = 3;
    const RunOutcome upgrade = RunUpgrade(bars, &label);
    report("upgrade report", g_UpgradeReportPath);
    notReached();

    // Answers a dialog could not place fail the run as an unanswered
    // question does, also where the dialog's step cannot fail.
    if (upgrade != RunOutcome::Passed || !dialogs.unmatched().isEmpty() || !dialogs.refused().isEmpty()) {
        deleteNewAccount(in.acctNumber);
        toldUnmatched(dialogs, answers, options->answers);
        return finish(kFailed);
    }
    for (const QString &error : errors)
        tell(QStringLiteral("the upgrade finished with an error entry: ") + field(error));
    return finish(ending(!errors.isEmpty() ? kErrors : warned ? kWarnings : kDone));
}
