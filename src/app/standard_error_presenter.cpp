/*
 * Writes each message as one line prefixed with the program name to standard error, flushing it at
 * once, and tells from the screenshots flag or Qt's offscreen and minimal platforms whether a run
 * has nobody to answer a box.
 */
#include "app/standard_error_presenter.h"

#include <QGuiApplication>

#include <cstdio>

namespace vel {

void StandardErrorPresenter::showMessage(QWidget* /*owner*/, const QString& text) {
    std::fprintf(stderr, "vel-tamsel: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

bool StandardErrorPresenter::nobodyWatches(bool screenshots) {
    const QString platform = QGuiApplication::platformName();
    return screenshots || platform == QLatin1String("offscreen") ||
           platform == QLatin1String("minimal");
}

} // namespace vel
