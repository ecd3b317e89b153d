// The file dialogs of settings import and export, behind a seam so tests answer them instead
// of blocking on a dialog.
#pragma once

#include <QString>

class QWidget;

namespace vel {

class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    // The chosen existing file, or empty when the user cancelled.
    virtual QString openFileName(QWidget* owner, const QString& folder, const QString& filter) = 0;
    // The chosen file name with defaultSuffix added when it has none; an existing file only
    // after the user agreed to replace it. Empty when the user cancelled.
    virtual QString saveFileName(QWidget* owner, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
};

} // namespace vel
