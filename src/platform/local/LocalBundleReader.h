#pragma once

#include "core/host/BundleReader.h"

namespace velmora {

/// Reads bundles from the file system: "Contents/Info.plist" (or, for a
/// bundle without a "Contents" folder, a top-level "Info.plist") in XML or
/// binary form. There is no localized information on this machine, so
/// `localizedInfo` stays empty; the display name is the item's file name.
class LocalBundleReader : public BundleReader {
public:
    /// Largest Info.plist read; a larger one reads as no dictionary.
    static constexpr qint64 kMaxInfoBytes = 8LL * 1024 * 1024;

    std::optional<AppBundle> open(const QString& path) const override;
    QString displayName(const QString& path) const override;
    QString resolveSymlinks(const QString& path) const override;
};

} // namespace velmora
