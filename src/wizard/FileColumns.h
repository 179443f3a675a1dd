// The file dialog's type, size and date columns in the program's Chinese
// locale: Qt's file model writes them in the process's system locale,
// which is whatever the desktop session has, while every other text of the
// program is Chinese. Placed between the file dialog's model and its views.
#pragma once

#include <QIdentityProxyModel>

class QFileInfo;
class QTreeView;

class FileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

    // A file's size ("500 字节", "864 KB"), a time ("2026/12/12 08:51") and
    // a type ("文件夹", "AIS 文件") as the columns show them.
    static QString sizeText(qint64 bytes);
    static QString timeText(const QDateTime &time);
    static QString typeText(const QFileInfo &info);

    // Widens the size, type and date columns of the dialog's detail view to
    // their headings and the widest texts they show; wider columns stay.
    static void widenColumns(QTreeView *view);
};
