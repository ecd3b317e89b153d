/*
 * Opens modal Qt file dialogs, one to choose an existing file and one to choose a save name, and
 * returns the first selected path.
 */
#include "ui/qt_file_dialog_presenter.h"

#include <QFileDialog>

namespace vel {

QString QtFileDialogPresenter::openFileName(QWidget* owner, const QString& folder,
                                            const QString& filter) {
    QFileDialog dialog(owner, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog, or one with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialogPresenter::saveFileName(QWidget* owner, const QString& folder,
                                            const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(owner, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Appended to a typed name that has no suffix of its own.
    dialog.setDefaultSuffix(defaultSuffix);
    // Replacing an existing file is asked for (the default of a save dialog).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace vel
