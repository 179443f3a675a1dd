#include "wizard/WholeNumberDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

namespace {

const QString kEllipsis = QStringLiteral("…");

// A number: digits, with a single "." or "," between two digits ("1,000.50").
bool inNumber(const QString &text, qsizetype at) {
    if (at < 0 || at >= text.size()) return false;
    const QChar ch = text.at(at);
    if (ch.isDigit()) return true;
    return (ch == QLatin1Char('.') || ch == QLatin1Char(',')) && at > 0 && at + 1 < text.size() &&
           text.at(at - 1).isDigit() && text.at(at + 1).isDigit();
}

}  // namespace

QString WholeNumberDelegate::elide(const QString &text, const QFontMetrics &metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString plain = metrics.elidedText(text, Qt::ElideRight, width);
    // How much of the text the plain cut keeps, whatever its ellipsis.
    qsizetype kept = 0;
    while (kept < plain.size() && kept < text.size() && plain.at(kept) == text.at(kept)) ++kept;
    qsizetype start = kept;
    if (!inNumber(text, kept)) {
        // The cut falls in a count's label ("凭证分录数目：201650"): the count
        // is kept, the label's words give way. Past a separator the words
        // are a text of their own, not a label.
        static const QString separators = QStringLiteral(" \t\r\n,，;；。、");
        while (start < text.size() && !inNumber(text, start) && !separators.contains(text.at(start))) ++start;
        if (!inNumber(text, start)) return plain;
    }
    qsizetype end = start;
    while (inNumber(text, start - 1)) --start;
    while (inNumber(text, end)) ++end;
    const QString number = text.mid(start, end - start);
    const QString after = text.mid(end);
    const int afterRoom = after.isEmpty() ? 0 : metrics.horizontalAdvance(kEllipsis);
    const int headRoom = width - metrics.horizontalAdvance(number) - afterRoom;
    // A number wider than the cell cannot show whole.
    if (headRoom < 0) return plain;
    QString shown = metrics.elidedText(text.left(start), Qt::ElideRight, headRoom) + number;
    if (!after.isEmpty()) shown += metrics.elidedText(after, Qt::ElideRight, width - metrics.horizontalAdvance(shown));
    return shown;
}

void WholeNumberDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A text of more lines shows them in the one-line row joined by a
    // blank: a cause that follows "原因：" on a line of its own is seen.
    // (The item's text carries "\n" as the line separator U+2028.)
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}]+"));
    opt.text = opt.text.split(lineBreaks, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // The style's own text room: its text rectangle less the margin it keeps
    // on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).width() - 2 * margin;
    opt.text = elide(opt.text, opt.fontMetrics, room);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}
