// Where the vendor's web address goes: the desktop's opener, or in a trace run a trace line
// instead; tests record it.
#pragma once

#include <QUrl>

namespace vel {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl& url) = 0;
};

} // namespace vel
