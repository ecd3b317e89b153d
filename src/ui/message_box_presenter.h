// Messages in a QMessageBox, modal over the window.
#pragma once

#include "ui/message_presenter.h"

namespace vel {

class MessageBoxPresenter final : public MessagePresenter {
public:
    void showMessage(QWidget* owner, const QString& text) override;
};

} // namespace vel
