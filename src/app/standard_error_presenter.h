// Messages for a run that nobody watches (--screenshots, the offscreen platform): printed on
// standard error instead of waiting in a box for an OK that never comes.
#pragma once

#include "ui/message_presenter.h"

namespace vel {

class StandardErrorPresenter final : public MessagePresenter {
public:
    void showMessage(QWidget* owner, const QString& text) override;

    // Whether this run has nobody to click a box away: pictures only, or no screen.
    static bool nobodyWatches(bool screenshots);
};

} // namespace vel
