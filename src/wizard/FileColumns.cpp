#include "wizard/FileColumns.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

const QLocale &chinese() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

}  // namespace

QString FileColumns::sizeText(qint64 bytes) {
    // As a Chinese desktop lists files: bytes below one KB, else whole KB
    // rounded up.
    if (bytes < 1024) return chinese().toString(bytes) + QStringLiteral(" 字节");
    return chinese().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

QString FileColumns::timeText(const QDateTime &time) { return chinese().toString(time, QLocale::ShortFormat); }

QString FileColumns::typeText(const QFileInfo &info) {
    // As a Chinese desktop names what no program claims: by the ending.
    if (info.isDir()) return QStringLiteral("文件夹");
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
}

QVariant FileColumns::data(const QModelIndex &index, int role) const {
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    const int column = index.column();
    if (!files || role != Qt::DisplayRole || (column != kSizeColumn && column != kTypeColumn && column != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (column == kDateColumn) return timeText(files->lastModified(source));
    if (column == kTypeColumn) return typeText(files->fileInfo(source));
    // Folders show no size, as in the model itself.
    return files->isDir(source) ? QString() : sizeText(files->size(source));
}

void FileColumns::widenColumns(QTreeView *view) {
    QHeaderView *header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    // The widest texts each column shows for the sizes, types and times of
    // the folders the dialog lists.
    const QString widest[] = {sizeText(999999 * 1024LL), typeText(QFileInfo(QStringLiteral("/m.WWWW"))),
                              timeText(QDateTime(QDate(2028, 12, 28), QTime(20, 58)))};
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    int others = 0;
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        const int text = metrics.horizontalAdvance(widest[column - kSizeColumn]) + margin;
        const int needed = qMax(text, header->sectionSizeHint(column));
        if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
        others += header->sectionSize(column);
    }
    // The names take the room the other columns leave, and the view stays
    // wide enough for all of them beside names of a fair width: the date
    // column is not cut at the dialog's edge.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int names = metrics.horizontalAdvance(QStringLiteral("账套文件名称账套文件名称.ais"));
    view->setMinimumWidth(others + names + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width());
}
