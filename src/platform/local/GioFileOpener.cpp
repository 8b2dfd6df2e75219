#include "platform/local/GioFileOpener.h"

#include "platform/DesktopApps.h"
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
    const QByteArray uri = file.toEncoded();
    GList* uris = g_list_append(nullptr, const_cast<char*>(uri.constData()));
    GError* error = nullptr;
    const bool ok = g_app_info_launch_uris(G_APP_INFO(info), uris, nullptr, &error);
    if (error)
        g_error_free(error);
    g_list_free(uris);
    g_object_unref(info);
    return ok;
}

} // namespace velmora
