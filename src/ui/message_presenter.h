// Modal messages with an OK button and the application's name as caption, behind a seam so
// tests read the text instead of blocking on a box.
#pragma once

#include <QString>

class QWidget;

namespace vel {

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(QWidget* owner, const QString& text) = 0;
};

} // namespace vel
