#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace velmora {

/// One application (or other) bundle as the bundle reader opened it.
struct AppBundle {
    /// The path the bundle was opened at.
    QString path;
    /// CFBundleIdentifier when the information dictionary holds a non-empty
    /// string under it; none otherwise.
    std::optional<QString> identifier;
    /// The information dictionary; empty when the bundle has none or it does
    /// not read as a dictionary.
    QVariantMap info;
    /// Localized values of information-dictionary keys, where the platform
    /// offers them.
    QVariantMap localizedInfo;

    /// The value of `key`, preferring a localized value; an invalid QVariant
    /// when the key is absent.
    QVariant localizedInfoValue(const QString& key) const {
        const auto it = localizedInfo.constFind(key);
        return it != localizedInfo.constEnd() ? *it : info.value(key);
    }

    bool operator==(const AppBundle&) const = default;
};

/// Reads application bundles: their information dictionary, the name the
/// user sees for them, and where their path really leads.
class BundleReader {
public:
    virtual ~BundleReader() = default;

    /// Opens the bundle at `path`; none when no bundle can be opened there
    /// (nothing at the path, or not a folder). A folder without a readable
    /// Info.plist opens as a bundle with no identifier and an empty dictionary.
    virtual std::optional<AppBundle> open(const QString& path) const = 0;

    /// The name the user sees for the item at `path`.
    virtual QString displayName(const QString& path) const = 0;

    /// `path` with every symbolic link in it resolved; when that is not
    /// possible (nothing at the path), `path` cleaned up.
    virtual QString resolveSymlinks(const QString& path) const = 0;
};

} // namespace velmora
