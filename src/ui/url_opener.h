// Where the vendor's web address goes: the desktop's opener, or in a trace run a trace line
// instead; tests record it.
#pragma once

#include <QUrl>

namespace vel {

class TraceWriter;

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override;
};

// "open URL" in the trace; nothing is opened, so a traced run stays on the machine.
class TracingUrlOpener final : public UrlOpener {
public:
    explicit TracingUrlOpener(TraceWriter& trace) : m_trace(trace) {}
    void openUrl(const QUrl& url) override;

private:
    TraceWriter& m_trace;
};

} // namespace vel
