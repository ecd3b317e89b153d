#include "ui/c_edit_helper.h"

#include <QKeyEvent>

#include <utility>

namespace vel {

CEditHelper::CEditHelper(LanguageFont languageFont, QWidget* parent)
    : QLineEdit(parent), m_languageFont(std::move(languageFont)) {
    // The formatting rectangle: 2 pixels in from the left, 3 from the right.
    setTextMargins(2, 0, 3, 0);
    setFrame(false);
    applyLanguageFont();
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

void CEditHelper::paintEvent(QPaintEvent* event) {
    applyLanguageFont();
    QLineEdit::paintEvent(event);
}

void CEditHelper::applyLanguageFont() {
    if (!m_languageFont) {
        return;
    }
    const QFont& wanted = m_languageFont();
    // Only a changed font is set: setting one asks for another paint.
    if (font() != wanted) {
        setFont(wanted);
    }
}

} // namespace vel
