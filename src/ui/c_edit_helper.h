// The in-place editor of the macro step list: Enter accepts, Escape cancels, losing the
// focus accepts. The parent reacts before the editor goes on (direct connection).
#pragma once

#include <QLineEdit>

namespace vel {

class CEditHelper : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditHelper(QWidget* parent = nullptr);

signals:
    // true = accept, false = cancel.
    void editFinished(bool accept);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace vel
