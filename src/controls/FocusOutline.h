// A frame in the palette's highlight colour drawn around whichever of the
// watched widgets has the keyboard focus, for controls whose own look does
// not show it (an empty list shows nothing at all). It lies over its
// parent's other children, takes no mouse input and no focus. The watched
// widgets are children of the outline's parent. UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class FocusOutline : public QWidget {
    Q_OBJECT
public:
    explicit FocusOutline(QWidget *parent);

    void watch(QWidget *widget);

    static constexpr int Width = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *widget);

    QPointer<QWidget> m_framed;
};
