/*
 * Sends a URL to the desktop's opener, or, fully encoded, to the trace writer.
 */
#include "ui/url_opener.h"

#include "core/device/trace_writer.h"

#include <QDesktopServices>

namespace vel {

void DesktopUrlOpener::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void TracingUrlOpener::openUrl(const QUrl& url) {
    m_trace.openUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace vel
