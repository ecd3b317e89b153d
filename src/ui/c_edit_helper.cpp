#include "ui/c_edit_helper.h"

#include <QKeyEvent>

namespace vel {

CEditHelper::CEditHelper(QWidget* parent) : QLineEdit(parent) {
    // The formatting rectangle: 2 pixels in from the left, 3 from the right.
    setTextMargins(2, 0, 3, 0);
    setFrame(false);
}

void CEditHelper::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit editFinished(true);
    } else if (event->key() == Qt::Key_Escape) {
        emit editFinished(false);
    }
    QLineEdit::keyReleaseEvent(event);
}

void CEditHelper::focusOutEvent(QFocusEvent* event) {
    emit editFinished(true);
    QLineEdit::focusOutEvent(event);
}

} // namespace vel
