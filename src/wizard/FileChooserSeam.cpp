/*
 * Shows a file-open dialog and returns the chosen path, or an empty string when none was chosen. A
 * responder set through setResponder answers each request in place of the dialog, so callers can
 * run with no window at all. MakeFileDialog builds Qt's own dialog with the FileColumns proxy and
 * a read-only box.
 */
#include "wizard/FileChooserSeam.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QTreeView>

#include "platform/DialogPlacement.h"
#include "wizard/FileColumns.h"

namespace {
// One function-local responder shared by show and setResponder; it stays empty, and the real
// dialog is used, until one is set.
FileChooserSeam::Responder &responder() {
    static FileChooserSeam::Responder r;
    return r;
}
}  // namespace

QFileDialog *MakeFileDialog(QWidget *parent, const FileChooserRequest &request) {
    // Qt's own dialog (not the desktop's), so the read-only box can join it.
    auto *dialog = new QFileDialog(parent, request.title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    CentreOnOwnerWhenShown(dialog);
    dialog->setProxyModel(new FileColumns(dialog));
    // The detail view is found by its object name; when it is not there, the columns keep Qt's
    // widths.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) FileColumns::widenColumns(details);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // "description (*.ext)|*.ext": Qt wants only the part before "|".
    dialog->setNameFilter(request.filter.section(QLatin1Char('|'), 0, 0));
    if (!request.initialFile.isEmpty()) dialog->selectFile(request.initialFile);
    auto *readOnly = new QCheckBox(QStringLiteral("以只读方式打开"), dialog);
    readOnly->setObjectName(QStringLiteral("readOnlyBox"));
    readOnly->setChecked(request.readOnlyChecked);
    // The box spans a new row under the dialog's grid, and is added only when the layout is a
    // grid.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    return dialog;
}

QString FileChooserSeam::show(QWidget *parent, const FileChooserRequest &request) {
    if (responder()) return responder()(request);
    QFileDialog *dialog = MakeFileDialog(parent, request);
    // An accepted dialog with no selection still yields an empty string.
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString file = chosen ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return file;
}

// Hands back the previous responder so a caller can put it back; setting an empty one brings back
// the real dialog.
FileChooserSeam::Responder FileChooserSeam::setResponder(Responder r) {
    Responder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}
