/*
 * Runs the optional hook, then shows the text in a modal information box captioned with the
 * application's name.
 */
#include "ui/message_box_presenter.h"

#include <QApplication>
#include <QMessageBox>

namespace vel {

void MessageBoxPresenter::showMessage(QWidget* owner, const QString& text) {
    if (m_beforeShowing) {
        m_beforeShowing();
    }
    QMessageBox::information(owner, QApplication::applicationName(), text, QMessageBox::Ok);
}

} // namespace vel
