#include "platform/local/GioFileOpener.h"

#include "core/host/DesktopApps.h"
#include "platform/local/GioDesktopApps.h"

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace velmora {

bool GioFileOpener::open(const QUrl& file, const QString& appPath) {
    if (!file.isLocalFile() || !DesktopApps::isEntry(appPath))
        return false;
    GDesktopAppInfo* info = GioDesktopApps::openEntry(appPath);
    if (!info)
        return false;
    const bool ok =
        GioDesktopApps::startDetached(info, {file.toEncoded()}, nullptr, nullptr, nullptr);
    g_object_unref(info);
    return ok;
}

} // namespace velmora
