#pragma once

#include "core/grid/InstalledApp.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// The apps the last scan found, kept in "apps.json" so that the next start
/// can show the grid's tiles, names and icons before its own scan is done:
/// {"roots":[<folder>...],"apps":[{"bundleID":…,"name":…,"url":…}...]},
/// written compact. The scan's result always replaces it.
///
/// It is used only for the folders it was made from: a list scanned under
/// other roots (another extra folder, another set of data folders) is not.
struct SavedApps {
    /// Largest file `load` reads; a larger one is set aside unread.
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
    /// Most apps a file may list; one with more does not decode.
    static constexpr qsizetype kMaxApps = 100000;

    /// The folders scanned, in scanning order.
    QStringList roots;
    /// The installed apps by bundle ID.
    QHash<QString, InstalledApp> apps;

    bool operator==(const SavedApps&) const = default;

    /// The list in `path`; empty for a missing, unreadable, oversized or
    /// undecodable file (an undecodable one is set aside by the next save).
    static SavedApps load(const QString& path);
    /// Writes the list to `path` atomically, setting an existing file that
    /// does not decode aside first. False when nothing was written.
    [[nodiscard]] bool save(const QString& path) const;

    QJsonValue toJson() const;
    static std::optional<SavedApps> fromJson(const QJsonValue& value, QString* error = nullptr);
};

} // namespace velmora
