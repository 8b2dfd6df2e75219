#pragma once

#include <QUrl>

namespace velmora {

/// Hands links and files to the system to open with their default apps.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the system to open `url`; false when the request was refused.
    [[nodiscard]] virtual bool open(const QUrl& url) = 0;
};

} // namespace velmora
