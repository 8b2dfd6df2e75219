#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace velmora::InstallPing {

/// The ping address: HTTPS, the site's host, the path "/ping". Empty when the
/// build has no site address, and then no ping is ever sent.
QUrl endpoint();

/// The ping address that belongs to the site address `site` (same host and
/// port, scheme HTTPS, path "/ping"); empty when `site` has no host.
QUrl endpoint(const QUrl& site);

/// Sends one anonymous notice of this installation unless the service has
/// confirmed one before ("installPingSent"). The installation's random
/// identifier ("installID") is made on the first attempt and kept.
void sendIfNeeded();

/// `sendIfNeeded()` with the ping address given: an empty address sends
/// nothing and creates no identifier.
void sendIfNeeded(const QUrl& endpoint);

/// This installation's random identifier (upper-case UUID text), kept under
/// "installID"; made and kept on first use.
QString installID();

/// The request body: "app", "install", "version" and "os".
QJsonObject body(const QString& installID);

/// The running system's "<major>.<minor>".
QString osVersion();

} // namespace velmora::InstallPing
