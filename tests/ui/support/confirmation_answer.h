// Answers the question a command asks before it runs: the test starts the command, the
// answer waits for the modal ConfirmDlg, keeps its question and answers it as a user would.
#pragma once

#include "core/skin/skin_layout.h"
#include "support/shipped_data.h"
#include "ui/confirm_dlg.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace vel {

enum class ConfirmationAnswer { Confirm, Cancel, Escape };

struct AskedQuestion {
    int count = 0;
    QString text;
    int result = 0;
    // Set when the test knows no question can come any more: the waiting ends quietly.
    bool stopWaiting = false;
};

// Answers the next question to open (waiting for it up to a second); what was asked lands in
// *asked. Confirm and Cancel are clicks on their controls of `layout` (the warning's).
inline void answerNextQuestion(ConfirmationAnswer answer, const SkinLayout& layout,
                               std::shared_ptr<AskedQuestion> asked, int triesLeft = 100) {
    QTimer::singleShot(10, [answer, &layout, asked, triesLeft] {
        auto* dlg = qobject_cast<ConfirmDlg*>(QApplication::activeModalWidget());
        if (dlg == nullptr && asked->stopWaiting) {
            return;
        }
        if (dlg == nullptr && triesLeft > 0) {
            answerNextQuestion(answer, layout, asked, triesLeft - 1);
            return;
        }
        QVERIFY(dlg != nullptr);
        ++asked->count;
        asked->text = dlg->accessibleName();
        if (answer == ConfirmationAnswer::Escape) {
            QTest::keyClick(dlg, Qt::Key_Escape);
        } else {
            const QPoint at = centre(layout.rect(answer == ConfirmationAnswer::Confirm ? 0 : 1));
            QTest::mouseMove(dlg, at);
            QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, at);
        }
        asked->result = dlg->result();
        // A failed check above leaves the question open: it must not block the test.
        if (dlg->isVisible()) {
            dlg->done(0);
        }
    });
}

} // namespace vel
