#include "wizard/FileColumns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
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

QVariant FileColumns::data(const QModelIndex &index, int role) const {
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != kSizeColumn && index.column() != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) return timeText(files->lastModified(source));
    // Folders show no size, as in the model itself.
    return files->isDir(source) ? QString() : sizeText(files->size(source));
}
