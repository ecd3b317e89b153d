// The file dialogs as Qt draws them, modal over the window.
#pragma once

#include "ui/file_dialog_presenter.h"

namespace vel {

class QtFileDialogPresenter final : public FileDialogPresenter {
public:
    QString openFileName(QWidget* owner, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
};

} // namespace vel
