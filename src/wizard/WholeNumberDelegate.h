// Draws the log list's cells as the style does, but cuts a text that is
// too wide for its cell so that a number in it shows whole: where the cut
// would fall inside a number, or in the words of its label in front of it
// (no separator between), the words in front of the number give way
// instead ("升级固定资产卡片成…1000", not "升级固定资产卡片成功数目：1…";
// "凭证数目：54926，凭证分…201650", not "凭证数目：54926，凭证分录数…").
// UI thread only.
#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

class WholeNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // text cut to fit width pixels in the given font, with "…" where it was
    // cut and no number cut inside its digits, as far as the number fits.
    static QString elide(const QString &text, const QFontMetrics &metrics, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
