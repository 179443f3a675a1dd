/*
 * frmMain is the wizard's frameless main window: title bar, step list, four pages, status label,
 * progress bar and two buttons. GoToStep is the step machine: it shows one page, clears pages
 * whose run did not succeed and sets g_WizardStep. On steps 2 and 3 it runs the check or the
 * upgrade before returning, and step 3 goes straight on to step 4. btnNext_Click decides by the
 * Next button's caption whether to finish, cancel, retry or advance. Closing may offer to delete
 * the account set a failed run created. A file-scope pointer to the live window lets the free
 * functions at the end send log output to the check page on step 2 and to the log page otherwise.
 */
#include "wizard/frmMain.h"

#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include "controls/ProgressBar.h"
#include "controls/WizardControls.h"
#include "controls/zqbutton.h"
#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/ServerComponent.h"
#include "foundation/ServerConfig.h"
#include "foundation/Progress.h"
#include "foundation/ServerFolders.h"
#include "foundation/UsageStatistics.h"
#include "foundation/VersionText.h"
#include "foundation/WaitCursor.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwError.h"
#include "platform/WaitCursorSeam.h"
#include "platform/ado/AdoError.h"
#include "wizard/Navigation.h"
#include "wizard/SingleInstance.h"
#include "wizard/StartUp.h"
#include "wizard/StepList.h"
#include "wizard/TitleBar.h"
#include "wizard/WizardFonts.h"
#include "wizard/WizardHooks.h"
#include "wizard/cltLogReport.h"
#include "wizard/ctlSetting.h"
#include "wizard/ctlUpgrade.h"

namespace {

const QString kStart = QStringLiteral("开  始");
const QString kNext = QStringLiteral("下一步");
const QString kCancel = QStringLiteral("取  消");
const QString kRecheck = QStringLiteral("重新检测");
const QString kRetry = QStringLiteral("重  试");
const QString kFinish = QStringLiteral("完  成");
const QString kPrevious = QStringLiteral("上一步");
const QString kClose = QStringLiteral("关  闭");

// Fixed window size; the page area derives from it, e.g. kPageWidth = 801 - 176 - 16 = 609.
constexpr int kWidth = 801;
constexpr int kHeight = 560;
constexpr int kPageLeft = 176;
constexpr int kPageTop = TitleBar::BarHeight + 14;
constexpr int kPageWidth = kWidth - kPageLeft - 16;
constexpr int kPageHeight = 330;

// The window last constructed, cleared only by its own destructor; while it is null, log lines and
// unwritten-report notices go nowhere.
frmMain *g_current = nullptr;

// A function-local static, so the hook exists on first use; while it is empty, EndProgram falls
// back to QCoreApplication::quit.
frmMain::QuitHook &quitHook() {
    static frmMain::QuitHook hook;
    return hook;
}

}  // namespace

const QString frmMain::WindowTitle = QStringLiteral("岫禾VEQ标准版（迷你版）账套升级专业版工具");

frmMain::frmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    g_current = this;
    // The state of one run of the program starts afresh with its window.
    ResetRunState();

    setFixedSize(kWidth, kHeight);
    setFont(WizardControls::font());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(235, 242, 252));
    setPalette(pal);

    m_titleBar = new TitleBar(this);
    m_titleBar->setGeometry(0, 0, kWidth, TitleBar::BarHeight);
    connect(m_titleBar, &TitleBar::closeRequested, this, &QWidget::close);

    m_steps = StepList::create(this);
    for (int i = 0; i < m_steps.size(); ++i) {
        m_steps[i]->setGeometry(12, kPageTop + 10 + i * 52, 150, 40);
        connect(m_steps[i], &Navigation::Click, this, [this, i] { GoToStep(i); });
    }

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    QFont noticeFont(WizardFonts::songFamily(), 11);
    m_notice->setFont(noticeFont);
    m_notice->setGeometry(kPageLeft + 10, kPageTop + 6, kPageWidth - 10, 270);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("lblAdvice"));
    m_advice->setFont(noticeFont);
    m_advice->setStyleSheet(QStringLiteral("color: rgb(200, 40, 40);"));

    m_setting = new ctlSetting(this);
    m_setting->setObjectName(QStringLiteral("ctlSetting1"));
    m_checkData = new cltLogReport(this);
    m_checkData->setObjectName(QStringLiteral("ctlCheckData"));
    m_upgrade = new ctlUpgrade(this);
    m_upgrade->setObjectName(QStringLiteral("ctlUpgrade1"));
    m_logReport = new cltLogReport(this);
    m_logReport->setObjectName(QStringLiteral("ctlLogReport"));
    // pages() picks direct children whose object name starts with "ctl", so this must follow the
    // four setObjectName calls; a page named otherwise would be neither placed nor hidden by
    // GoToStep.
    for (QWidget *page : pages()) page->setGeometry(kPageLeft, kPageTop, kPageWidth, kPageHeight);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LBLDes"));
    m_status->setGeometry(kPageLeft, kPageTop + kPageHeight + 10, kPageWidth, 22);
    m_status->setStyleSheet(QStringLiteral("color: rgb(30, 70, 140);"));
    m_bar = WizardControls::makeProgressBar(this);
    // Beside the buttons, on their row.
    m_bar->setGeometry(kPageLeft, kHeight - 46, kWidth - 16 - 2 * 104 - 10 - 16 - kPageLeft, 22);
    m_bar->hide();

    m_previous = WizardControls::makeButton(WizardControls::ButtonKind::MainWindow, kPrevious, this);
    m_next = WizardControls::makeButton(WizardControls::ButtonKind::MainWindow, kStart, this);
    m_previous->setGeometry(kWidth - 16 - 2 * 104 - 10, kHeight - 52, 104, 34);
    m_next->setGeometry(kWidth - 16 - 104, kHeight - 52, 104, 34);
    connect(m_next, &zqbutton::Click, this, &frmMain::btnNext_Click);
    connect(m_previous, &zqbutton::Click, this, &frmMain::btnPrevious_Click);

    // Three one-pixel border lines, hidden until Form_Load has passed the version gate and placed
    // them.
    for (QWidget *&line : m_lines) {
        line = new QWidget(this);
        line->setAutoFillBackground(true);
        QPalette linePal = line->palette();
        linePal.setColor(QPalette::Window, QColor(156, 182, 222));
        line->setPalette(linePal);
        line->hide();
    }
}

frmMain::~frmMain() {
    if (g_current == this) g_current = nullptr;
    // The program-wide objects end with the window.
    g_UpgradeSettings = PnwList();
    ReleaseServerComponent();
}

frmMain *frmMain::current() { return g_current; }

frmMain::QuitHook frmMain::setQuitHook(QuitHook hook) {
    // The previous hook is returned so the caller can put it back.
    QuitHook previous = std::move(quitHook());
    quitHook() = std::move(hook);
    return previous;
}

Navigation *frmMain::Navigation1(int index) const {
    return index >= 0 && index < m_steps.size() ? m_steps[index] : nullptr;
}

QWidget *frmMain::pic_line(int index) const { return index >= 0 && index < 3 ? m_lines[index] : nullptr; }

QList<QWidget *> frmMain::pages() const {
    QList<QWidget *> list;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->objectName().left(3) == QLatin1String("ctl")) list.append(child);
    return list;
}

QString frmMain::NoticeText() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("在开始升级之前，请做好下列准备工作：") + crlf + crlf +
           QStringLiteral("  1、备份岫禾VEQ标准版（迷你版）的账套；  ") + crlf + crlf +
           QStringLiteral("  2、只能在正确安装岫禾VEQ专业版") + g_MinServerVersion +
           QStringLiteral("及以上版本的服务器上使用；  ") + crlf + crlf +
           QStringLiteral("  3、岫禾VEQ标准版（迷你版）支持9.1SP1及以上版本；  ") + crlf + crlf +
           QStringLiteral("  4、岫禾VEQ标准版（迷你版）的期间总数非12、13期的不能进行升级；  ") + crlf + crlf +
           QStringLiteral("  5、升级后需要重新设置操作员密码。  ") + crlf;
}

// Returns false only when another copy holds the instance key; m_ending is then set so closing
// does not ask. A failed version gate still returns true, leaving the welcome page shown without
// border lines, settings reset or usage report.
bool frmMain::Form_Load(const QString &instanceKey) {
    setWindowTitle(QString());
    // Releases any lock from an earlier call before taking a new one.
    delete m_instance;
    m_instance = new SingleInstance(instanceKey.isEmpty() ? WindowTitle : instanceKey, this);
    if (!m_instance->acquire()) {
        m_ending = true;  // the other copy was brought to the front
        return false;
    }
    connect(m_instance, &SingleInstance::raiseRequested, this, [this] {
        showNormal();
        raise();
        activateWindow();
        // The window that has the user's attention comes to the front: an
        // open modal dialog or message box stays above this window, which
        // it blocks, and keeps the keys.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
            modal->raise();
            modal->activateWindow();
        }
    });
    setWindowTitle(WindowTitle);

    ApplyProgramDefaults();
    m_bar->setValue(0);
    m_next->setBackColor(WizardControls::kMainWindowBackColor);
    m_previous->setBackColor(WizardControls::kMainWindowBackColor);
    // Sets captions and hides every page before the notice gets its text.
    GoToStep(0);

    m_notice->setText(NoticeText());
    m_notice->adjustSize();
    m_advice->setText(QStringLiteral(" 6、建议升级后的账套只用于查询。"));
    m_advice->adjustSize();
    // The advice goes just below the notice, whose height adjustSize has just fitted to its text.
    m_advice->move(m_notice->x(), m_notice->y() + m_notice->height());

    if (!PassVersionGate()) {
        ShowMessage(QStringLiteral("该工具支持升级到VEQ专业版") + g_MinServerVersion + QStringLiteral("或以上版本"), 64,
                    kMessageTitle);
        return true;
    }
    g_UpgradeSettings = PnwList();
    const int top = TitleBar::BarHeight;
    // Bottom, left and right borders; the side lines start below the title bar.
    m_lines[0]->setGeometry(0, height() - 1, width(), 1);
    m_lines[1]->setGeometry(0, top, 1, height() - top);
    m_lines[2]->setGeometry(width() - 1, top, 1, height() - top);
    for (QWidget *line : m_lines) line->show();
    ReportUsage(QStringLiteral("LOAD"));
    return true;
}

bool frmMain::runActive() const { return m_checkData->isRunning() || m_upgrade->isRunning(); }

void frmMain::GoToStep(int index) {
    for (int i = 0; i < m_steps.size(); ++i) m_steps[i]->setActived(i == index);
    for (QWidget *page : pages()) page->hide();
    m_status->clear();
    m_previous->hide();
    m_previous->setCaption(kPrevious);
    // Set before any page is activated: runDataCheck does nothing unless the step is 2, and log
    // lines are routed by this value.
    g_WizardStep = index;
    // m_furthest bounds which step items EnableSteps may enable.
    m_furthest = qMax(m_furthest, index);
    // A check that did not pass is cleared, so returning to step 2 runs it again, while a passed
    // check keeps its lines.
    if (!m_checkData->CheckResult()) m_checkData->setIsActived(false);
    // Unless the upgrade succeeded, all three run pages are cleared, a passed check included, so a
    // retry starts again from the check.
    if (!m_upgrade->UpgradeResult()) {
        m_upgrade->setActived(false);
        m_logReport->setIsActived(false);
        m_checkData->setIsActived(false);
    }
    m_notice->hide();
    m_advice->hide();
    g_CancelRequested = false;

    switch (index) {
    case 0:
        m_next->setCaption(kStart);
        m_notice->show();
        m_advice->show();
        break;
    case 1:
        m_setting->show();
        m_previous->show();
        m_next->setCaption(kNext);
        break;
    case 2: {
        m_checkData->show();
        m_next->setCaption(kCancel);
        m_checkData->setLblObject(m_status);
        m_checkData->setBarObject(m_bar);
        // The account number is recorded once per check, from entry 1 of the settings, so that
        // Next on step 1 or a cancel can delete what the check created.
        if (!m_checkData->IsActived() && g_UpgradeSettings.Count() > 0)
            m_createdAcctNum = g_UpgradeSettings.DictionaryItem(1).Item(QStringLiteral("AcctNum")).toString();
        // Returns only after the whole check run has ended.
        m_checkData->setIsActived(true);
        if (m_ending || g_WizardStep != 2) return;  // the program ended, or a nested step took over
        m_previous->show();
        // A check that did not pass turns Next into Recheck, whose click deletes the new account
        // set and runs step 2 again.
        m_next->setCaption(m_checkData->CheckResult() ? kNext : kRecheck);
        break;
    }
    case 3:
        m_upgrade->show();
        m_next->setCaption(kCancel);
        m_upgrade->setLblObject(m_status);
        // Runs the upgrade to its end; step 4 follows whatever the result, and the nested call
        // finishes the button setup, hence the return.
        m_upgrade->setActived(true);
        if (m_ending) return;
        GoToStep(4);
        return;
    case 4:
        m_logReport->show();
        // On step 4 this only marks the page active, since runDataCheck returns unless the step is
        // 2; its lines came in while the upgrade ran.
        m_logReport->setIsActived(true);
        // The upgrade's report the disk refused is told on its page.
        if (!m_logReport->unwrittenReport().isEmpty()) SetStatusCaption(m_status, m_logReport->unwrittenReport());
        if (m_upgrade->UpgradeResult()) {
            m_next->setCaption(kFinish);
            ReportUsage(QStringLiteral("SUCCESS"));
        } else {
            m_next->setCaption(kRetry);
            m_previous->setCaption(kClose);
            m_previous->show();
        }
        break;
    default: break;
    }
    // A cancel leaves the button off until the interrupted run has returned.
    m_next->setEnabled(true);
    // The keys go to the wizard's button on the welcome page, and wherever
    // the focus was left on a control that no longer shows.
    QWidget *focused = focusWidget();
    // Keeps the keys on a visible control: Next on the welcome page, or whenever the focused
    // control is gone.
    if (index == 0 || !focused || !focused->isVisibleTo(this)) m_next->setFocus(Qt::OtherFocusReason);
}

void frmMain::btnNext_Click() {
    // Clicks that arrive while the busy pointer shows are ignored.
    if (WaitCursorSeam::isBusy()) return;  // dropped while the busy pointer shows
    // The caption is the state: what this click does is decided by the text
    // the button shows, exactly as the step machine set it (two blanks in
    // "取  消" and the like). A caption changed anywhere, even its blanks,
    // changes what the click does; the texts live once, in the constants above.
    const QString caption = m_next->Caption();
    if (caption == kFinish) {
        EndProgram();
        return;
    }
    if (caption == kCancel) {
        cancelRun();
        return;
    }
    if (caption == kRetry || caption == kRecheck) {
        DeleteNewAccount();
        GoToStep(2);
        return;
    }
    // Advancing waits until a cancelled run has returned.
    if (runActive()) return;  // a cancelled run is still ending
    try {
        if (g_WizardStep == 1) {
            // A check made before going back created an account set; the
            // next check starts without it.
            if (!m_createdAcctNum.isEmpty()) {
                // Deleted before the new settings are taken, so each check starts without the
                // previous check's account set.
                deleteAccount(m_createdAcctNum);
                m_createdAcctNum.clear();
            }
            const PnwList settings = m_setting->Result();
            // An empty result means the settings page refused its input; the wizard stays on step
            // 1.
            if (settings.Count() == 0) return;
            g_UpgradeSettings = settings;
        }
        if (g_WizardStep < 4) GoToStep(g_WizardStep + 1);
    } catch (const PnwError &e) {
        // Number 5 gives icon value 64, 6 gives 48 and any other 16, e.g. the -1 raised when the
        // database list cannot be read.
        const int icon = e.number() == 5 ? 64 : e.number() == 6 ? 48 : 16;
        ShowMessage(e.description(), icon, kMessageTitle);
    } catch (const ado::AdoError &e) {
        // A server error from the settings' look-ups: its own text, as the
        // user needs it, without the number in front.
        ShowMessage(e.description(), 16, kMessageTitle);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()), 16, kMessageTitle);
    }
}

// Sets the flag the runs read and disables Next against repeated clicks, then lets pending events
// through before the deletion. Next comes back here only if no run is still ending; otherwise
// GoToStep enables it once the interrupted run returns.
void frmMain::cancelRun() {
    g_CancelRequested = true;
    m_next->setEnabled(false);
    BeginWaitCursor();
    QCoreApplication::processEvents();
    DeleteNewAccount();
    m_next->setCaption(kNext);
    if (!runActive()) m_next->setEnabled(true);
    EndWaitCursor();
}

void frmMain::btnPrevious_Click() {
    // The Close caption appears only after a failed upgrade: usage is reported as FAIL and the
    // close goes through closeEvent.
    if (m_previous->Caption() == kClose) {
        ReportUsage(QStringLiteral("FAIL"));
        close();
        return;
    }
    if (g_WizardStep > 0) GoToStep(g_WizardStep - 1);
}

QString frmMain::newAccountNumber() const {
    // The number recorded on entering step 2 takes precedence over the current settings.
    if (!m_createdAcctNum.isEmpty()) return m_createdAcctNum;
    if (g_UpgradeSettings.Count() == 0) return QString();
    return g_UpgradeSettings.DictionaryItem(1).Item(QStringLiteral("AcctNum")).toString();
}

// An empty number deletes nothing; a failure is swallowed, since Form_Unload asks again about
// whatever is left.
void frmMain::deleteAccount(const QString &acctNum) {
    if (acctNum.isEmpty()) return;
    try {
        if (WizardHooks::ExistAcct(acctNum)) WizardHooks::DeleteAcct(acctNum);
    } catch (const std::exception &) {
        // The result of a deletion is not used; what is left is offered again on closing.
    }
}

void frmMain::DeleteNewAccount() {
    if (g_UpgradeSettings.Count() == 0) return;
    deleteAccount(newAccountNumber());
}

bool frmMain::Form_Unload() {
    bool exists = false;
    // Asks about deletion only if the check and upgrade did not both succeed, settings exist and
    // the account set is found; a failing ExistAcct counts as not found.
    if (!(m_upgrade->UpgradeResult() && m_checkData->CheckResult()) && g_UpgradeSettings.Count() > 0) {
        try {
            exists = WizardHooks::ExistAcct(newAccountNumber());
        } catch (const std::exception &) {
            exists = false;
        }
    }
    if (exists) {
        const int answer = ShowMessage(QStringLiteral("升级没有成功，需要删除新建的账套吗？"), 67, kMessageTitle);
        // Answer 6 deletes, then ends; 7 ends without deleting; any other answer keeps the window
        // open.
        if (answer == 6) {
            g_CancelRequested = true;
            DeleteNewAccount();
            EndProgram();
            return true;
        }
        if (answer == 7) {
            EndProgram();
            return true;
        }
        return false;
    }
    // Without a leftover account set, only a confirmation is asked; answer 6 ends the program.
    if (ShowMessage(QStringLiteral("确定要退出吗？"), 68, kMessageTitle) == 6) {
        EndProgram();
        return true;
    }
    return false;
}

void frmMain::EndProgram() {
    // Guards against running twice; once m_ending is set, closeEvent accepts without asking.
    if (m_ending) return;
    m_ending = true;
    g_ProgramEnding = true;
    hide();
    if (quitHook())
        quitHook()();
    else
        QCoreApplication::quit();
}

void frmMain::closeEvent(QCloseEvent *event) {
    // Form_Unload returns true only after it has called EndProgram.
    if (m_ending || Form_Unload())
        event->accept();
    else
        event->ignore();
}

void frmMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first programmatic show centres and activates the window.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        // Where no window manager places and activates the window, it would
        // open at the screen's corner with the keys going nowhere: it
        // centres itself and asks for the focus, which lands on the control
        // the step machine gave it (before the window is mapped, so without
        // a jump).
        if (!testAttribute(Qt::WA_Moved)) {
            if (const QScreen *where = screen()) {
                QRect placed(QPoint(), frameGeometry().size());
                placed.moveCenter(where->availableGeometry().center());
                move(placed.topLeft());
            }
        }
        activateWindow();
    }
    // The items lay themselves out anew when first shown, which hides the
    // highlight; mark the current step again.
    for (int i = 0; i < m_steps.size(); ++i) m_steps[i]->setActived(i == g_WizardStep);
}

// Only the title bar follows the width; every other control keeps its fixed geometry.
void frmMain::resizeEvent(QResizeEvent *) { m_titleBar->setGeometry(0, 0, width(), TitleBar::BarHeight); }

void frmMain::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(235, 242, 252));
    // The step list's column.
    p.fillRect(QRect(0, TitleBar::BarHeight, 174, height() - TitleBar::BarHeight), QColor(214, 228, 246));
}

void frmMain::EnableSteps(bool flag) {
    // Items beyond the furthest step reached stay disabled even when flag is true: with m_furthest
    // 2, items 0 to 2 are enabled.
    for (int i = 0; i < m_steps.size(); ++i) m_steps[i]->setEnabledProperty(flag && i <= m_furthest);
}

// Step 2 sends the line to the check page, any other step to the log page; with no window the line
// is dropped.
void ShowUpgradeLogLine(const UpgradeLogLine &line) {
    frmMain *window = frmMain::current();
    if (!window) return;
    (g_WizardStep == 2 ? window->ctlCheckData() : window->ctlLogReport())->addLogLine(line);
}

// The text is parsed into a line and then routed the same way.
void ShowUpgradeLogText(const QString &text) { ShowUpgradeLogLine(UpgradeLogLine::fromText(text)); }

// Routed by the current step like log lines; with no window the notice is dropped.
void ShowReportUnwritten(const QString &told) {
    frmMain *window = frmMain::current();
    if (!window) return;
    (g_WizardStep == 2 ? window->ctlCheckData() : window->ctlLogReport())->reportUnwritten(told);
}
