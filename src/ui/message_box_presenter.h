// Messages in a QMessageBox, modal over the window.
#pragma once

#include "ui/message_presenter.h"

#include <functional>
#include <utility>

namespace vel {

class MessageBoxPresenter final : public MessagePresenter {
public:
    // Called before each box is shown: a box may come before anything else has set the
    // program's icon (a start that ends with a message).
    void setBeforeShowing(std::function<void()> hook) { m_beforeShowing = std::move(hook); }
    void showMessage(QWidget* owner, const QString& text) override;

private:
    std::function<void()> m_beforeShowing;
};

} // namespace vel
