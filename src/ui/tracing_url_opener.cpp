/*
 * Records a URL, fully encoded, as a trace line and opens nothing.
 */
#include "ui/tracing_url_opener.h"

#include "core/device/trace_writer.h"

namespace vel {

void TracingUrlOpener::openUrl(const QUrl& url) {
    m_trace.openUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace vel
