// "open URL" in the trace; nothing is opened, so a traced run stays on the machine.
#pragma once

#include "ui/url_opener.h"

namespace vel {

class TraceWriter;

class TracingUrlOpener final : public UrlOpener {
public:
    explicit TracingUrlOpener(TraceWriter& trace) : m_trace(trace) {}
    void openUrl(const QUrl& url) override;

private:
    TraceWriter& m_trace;
};

} // namespace vel
