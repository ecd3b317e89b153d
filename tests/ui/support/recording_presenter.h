// Keeps the texts the window would show in message boxes, so a test reads them instead of a
// box blocking it.
#pragma once

#include "ui/message_presenter.h"

#include <QStringList>

namespace vel {

class RecordingPresenter final : public MessagePresenter {
public:
    void showMessage(QWidget*, const QString& text) override { texts << text; }
    QStringList texts;
};

} // namespace vel
