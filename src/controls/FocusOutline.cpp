#include "controls/FocusOutline.h"

#include <QEvent>
#include <QPainter>

FocusOutline::FocusOutline(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusOutline::watch(QWidget *widget) {
    widget->installEventFilter(this);
    if (widget->hasFocus()) follow(widget);
}

bool FocusOutline::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn: follow(widget); break;
    case QEvent::FocusOut:
        if (widget == m_framed) follow(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (widget == m_framed) follow(widget);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusOutline::follow(QWidget *widget) {
    m_framed = widget;
    if (!widget) {
        hide();
        return;
    }
    // Just outside the widget, so that nothing of it is hidden.
    setGeometry(widget->geometry().adjusted(-Width, -Width, Width, Width));
    raise();
    show();
    update();
}

void FocusOutline::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    const QRect all = rect();
    painter.fillRect(QRect(all.left(), all.top(), all.width(), Width), colour);
    painter.fillRect(QRect(all.left(), all.bottom() - Width + 1, all.width(), Width), colour);
    painter.fillRect(QRect(all.left(), all.top(), Width, all.height()), colour);
    painter.fillRect(QRect(all.right() - Width + 1, all.top(), Width, all.height()), colour);
}
