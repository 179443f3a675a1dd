// The file dialog's size and date columns in the program's Chinese locale:
// Qt's file model writes them in the process's system locale, which is
// whatever the desktop session has, while every other text of the program
// is Chinese. Placed between the file dialog's model and its views.
#pragma once

#include <QIdentityProxyModel>

class FileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

    // A file's size ("500 字节", "864 KB") and a time ("2026/12/12 08:51")
    // as the columns show them.
    static QString sizeText(qint64 bytes);
    static QString timeText(const QDateTime &time);
};
