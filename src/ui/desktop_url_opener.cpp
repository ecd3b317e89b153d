/*
 * Passes each address to QDesktopServices and ignores whether it could be opened.
 */
#include "ui/desktop_url_opener.h"

#include <QDesktopServices>

namespace vel {

void DesktopUrlOpener::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace vel
