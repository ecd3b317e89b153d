// Opens an address with the desktop's handler for its scheme (the browser for http and https).
#pragma once

#include "ui/url_opener.h"

namespace vel {

class DesktopUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override;
};

} // namespace vel
