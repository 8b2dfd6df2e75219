#pragma once

#include "platform/UrlOpener.h"

namespace velmora {

/// Opens links and files with the desktop's handler (QDesktopServices).
class LocalUrlOpener : public UrlOpener {
public:
    [[nodiscard]] bool open(const QUrl& url) override;
};

} // namespace velmora
