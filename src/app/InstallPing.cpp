/*
 * Posts a small JSON notice about this installation and remembers once it was accepted. The
 * address is derived from the configured site, and the body combines a stored identifier with the
 * app and system versions. Two entries in UserDefaults carry the state between runs: the
 * identifier, written before the first request, and the sent flag, written only from the reply
 * handler.
 */
#include "app/InstallPing.h"

#include "app/AppConfig.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "core/host/InfoList.h"
#include "core/host/UserDefaults.h"
#include "platform/Http.h"
#include "platform/Platform.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

#include <algorithm>

namespace velmora::InstallPing {

QUrl endpoint(const QUrl& site) {
    if (site.isEmpty() || site.host().isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(site.host());
    // QUrl gives -1 for a site without an explicit port, and setting -1 leaves the port out here
    // too.
    url.setPort(site.port());
    url.setPath(QStringLiteral("/ping"));
    return url;
}

QUrl endpoint() {
    return endpoint(AppConfig::site());
}

QString osVersion() {
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    int major = os.majorVersion();
    int minor = os.minorVersion();
    if (major < 0) {
        // Linux reports no version through QOperatingSystemVersion; take the
        // distribution's version number ("12", "24.04").
        const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
        // "24.04" becomes 24 and 4, so the result reads "24.4"; "12" has no second part, which
        // converts to 0 and gives "12.0".
        major = parts.value(0).toInt();
        minor = parts.value(1).toInt();
    }
    return QStringLiteral("%1.%2").arg(std::max(major, 0)).arg(std::max(minor, 0));
}

QJsonObject body(const QString& installID) {
    const QVariant version =
        Platform::get<InfoList>().value(QStringLiteral("CFBundleShortVersionString"));
    return QJsonObject{
        {QStringLiteral("app"), QStringLiteral("velmora")},
        {QStringLiteral("install"), installID},
        {QStringLiteral("version"),
         version.metaType().id() == QMetaType::QString ? version.toString() : QString()},
        {QStringLiteral("os"), osVersion()},
    };
}

QString installID() {
    UserDefaults& defaults = Platform::get<UserDefaults>();
    QString id = defaults.value(QStringLiteral("installID")).toString();
    if (id.isEmpty()) {
        id = uuidText(newUuid());
        defaults.setValue(QStringLiteral("installID"), id);
    }
    return id;
}

void sendIfNeeded() {
    sendIfNeeded(endpoint());
}

void sendIfNeeded(const QUrl& url) {
    UserDefaults& defaults = Platform::get<UserDefaults>();
    if (defaults.value(QStringLiteral("installPingSent")).toBool())
        return;
    if (url.isEmpty())
        return;
    const QString id = installID();

    Http::Request request;
    request.url = url;
    request.method = "POST";
    request.timeoutMs = 15000;
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    request.body = Json::encodeCompact(body(id)).value_or(QByteArray());
    // Any status outside 200 to 299 leaves the flag unset, so a later call sends again with the
    // same identifier. The handler captures nothing and looks the defaults up afresh, so it
    // doesn't depend on this call's locals.
    Platform::get<Http>().send(request, [](int status, const QByteArray&) {
        if (status >= 200 && status <= 299)
            Platform::get<UserDefaults>().setValue(QStringLiteral("installPingSent"), true);
    });
}

} // namespace velmora::InstallPing
