/*
 * Hands valid URLs to the desktop and answers false for others.
 */
#include "platform/local/LocalUrlOpener.h"

#include <QDesktopServices>

namespace velmora {

bool LocalUrlOpener::open(const QUrl& url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace velmora
