#include "platform/DialogPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

bool canOwn(const QWidget *w, const QWidget *dialog) {
    if (!w || w == dialog || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop;
}

// Centres its dialog once the dialog's own show handling has run: a show
// event reaches a filter first, while a box sizes itself in its own handler.
class CentreWhenShown : public QObject {
public:
    explicit CentreWhenShown(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) m_showing = true;
        if (m_showing && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            CentreOnOwner(static_cast<QWidget *>(watched));
        if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { m_showing = false; });
        return false;
    }

private:
    bool m_showing = false;
};

// See ReturnFocusToOwnerWhenClosed.
class ReturnFocusWhenHidden : public QObject {
public:
    explicit ReturnFocusWhenHidden(QWidget *dialog) : QObject(dialog) {
        dialog->installEventFilter(this);
        // Installed while it shows: its show has gone by.
        if (dialog->isVisible()) m_owner = DialogOwner(dialog);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *dialog = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show) m_owner = DialogOwner(dialog);
        if (event->type() == QEvent::Hide && m_owner && m_owner->isVisible()) {
            // Qt may already count the owner active while the window system
            // has given the focus to no window: the owner asks for it anew.
            // A window the operator turned to meanwhile keeps it.
            QWidget *active = QApplication::activeWindow();
            if (!active || active == dialog || active == m_owner) m_owner->activateWindow();
        }
        return false;
    }

private:
    QPointer<QWidget> m_owner;
};

}  // namespace

QWidget *DialogOwner(QWidget *dialog) {
    if (QWidget *parent = dialog ? dialog->parentWidget() : nullptr) return parent->window();
    QWidget *modal = QApplication::activeModalWidget();
    if (canOwn(modal, dialog)) return modal;
    QWidget *active = QApplication::activeWindow();
    if (canOwn(active, dialog)) return active;
    QWidget *largest = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!canOwn(w, dialog) || w->isModal()) continue;
        const QSize s = w->frameGeometry().size();
        if (!largest || s.width() * s.height() > largest->width() * largest->height()) largest = w;
    }
    return largest;
}

void CentreOnOwner(QWidget *dialog) {
    QWidget *owner = DialogOwner(dialog);
    if (!owner) return;
    QRect target(QPoint(), dialog->frameGeometry().size());
    target.moveCenter(owner->frameGeometry().center());
    if (QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        target.moveLeft(qBound(area.left(), target.left(), qMax(area.left(), area.right() - target.width() + 1)));
        target.moveTop(qBound(area.top(), target.top(), qMax(area.top(), area.bottom() - target.height() + 1)));
    }
    dialog->move(target.topLeft());
}

void CentreOnOwnerWhenShown(QWidget *dialog) {
    // Once per dialog (a flag, as the filter is no QObject type of its own).
    static const char *const kWatched = "pnwCentredOnOwner";
    if (!dialog || dialog->property(kWatched).toBool()) return;
    dialog->setProperty(kWatched, true);
    new CentreWhenShown(dialog);
    ReturnFocusToOwnerWhenClosed(dialog);
}

void ReturnFocusToOwnerWhenClosed(QWidget *dialog) {
    static const char *const kWatched = "pnwFocusReturnsToOwner";
    if (!dialog || dialog->property(kWatched).toBool()) return;
    dialog->setProperty(kWatched, true);
    new ReturnFocusWhenHidden(dialog);
}
