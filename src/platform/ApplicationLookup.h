#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velmora {

/// The system's register of installed applications: which apps can open a
/// kind of link, and where the app with a bundle identifier is.
class ApplicationLookup {
public:
    virtual ~ApplicationLookup() = default;

    /// Bundle paths of every application able to open `url` (all capable
    /// apps, not only the default one), in no particular order.
    virtual QStringList applicationsOpening(const QUrl& url) const = 0;

    /// The bundle path of the application with `bundleID`; none when the
    /// system knows no such application.
    virtual std::optional<QString> applicationPath(const QString& bundleID) const = 0;
};

} // namespace velmora
