#pragma once

#include "core/grid/Layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velmora {

/// Brings in the layouts of six other launcher apps: where each keeps its
/// data, which of them are present, the one SQLite store read directly
/// (LaunchNext), and JSON or property-list files of any of them read by
/// walking the parsed structure for known key names. No state; synchronous.
namespace RivalImport {

enum class Source { launchNext, launchOS, launchie, appGrid, buho, launchMe };

/// Every source, in the order the user sees them.
const std::vector<Source>& allSources();
/// The source's name ("LaunchNext", "BuhoLaunchpad", ...), also shown to the user.
QString rawValue(Source source);
/// The source with exactly that name.
std::optional<Source> sourceFromRawValue(const QString& rawValue);

/// Why an import failed.
struct ImportError {
    /// A store that cannot be opened (its path), a query that cannot be
    /// prepared or stepped through (SQLite's message), or a file that is
    /// neither JSON nor a property list (its file name).
    struct Unreadable {
        QString text;
        bool operator==(const Unreadable&) const = default;
    };
    /// Nothing with at least one app was found.
    struct NothingFound {
        bool operator==(const NothingFound&) const = default;
    };
    /// The file could not be read at all (the system's description).
    struct FileError {
        QString text;
        bool operator==(const FileError&) const = default;
    };

    std::variant<Unreadable, NothingFound, FileError> value;

    static ImportError unreadable(const QString& text) { return {Unreadable{text}}; }
    static ImportError nothingFound() { return {NothingFound{}}; }
    static ImportError fileError(const QString& text) { return {FileError{text}}; }

    bool operator==(const ImportError&) const = default;
    /// A short English description (for logs and test output).
    QString description() const;
};

/// Turns the path of an app bundle into its bundle ID; nothing when there is
/// no bundle there or it has no identifier.
using BundleLookup = std::function<std::optional<QString>(const QString& path)>;

/// The default lookup: the bundle at `path` (an absolute Mac path, resolved
/// under the system root) read through the platform's bundle reader.
std::optional<QString> bundleIDAtPath(const QString& path);

/// Largest file the readers take.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
/// Deepest folder level listed below a chosen folder, and deepest nesting of
/// a parsed value that the walk visits.
constexpr int kMaxDepth = 64;

/// The source's candidate locations under `home`, in order.
QStringList candidates(Source source, const QString& home);

/// The sources, in the order of `allSources()`, with at least one existing
/// candidate (file or folder).
std::vector<Source> detected(const QString& home);

/// The first candidate's layout that holds at least one app; every failure
/// of the readers is swallowed and the result is then `nothingFound`.
std::optional<Layout> importLayout(Source source, const QString& home,
                                   const BundleLookup& bundleID = bundleIDAtPath,
                                   ImportError* error = nullptr);

/// Reads a LaunchNext store ("Data.store", SQLite) read-only.
std::optional<Layout> launchNext(const QString& store,
                                 const BundleLookup& bundleID = bundleIDAtPath,
                                 ImportError* error = nullptr);

/// Reads a JSON or property-list file, or a folder of such files (the
/// largest first, the first that gives an app wins). Below a folder, files
/// larger than `kMaxFileBytes`, levels deeper than `kMaxDepth` and symbolic
/// links that lead out of the folder are left alone.
std::optional<Layout> importFile(const QString& path, const BundleLookup& bundleID = bundleIDAtPath,
                                 ImportError* error = nullptr);

/// Walks a parsed JSON or property-list value (QVariantMap, QVariantList and
/// QString leaves) and gives the list of items with the most apps.
std::vector<LayoutItem> extract(const QVariant& value,
                                const BundleLookup& bundleID = bundleIDAtPath);

/// The bundle ID that `text` names: a bundle ID itself, or the path or
/// "file://" URL of an app bundle looked up with `bundleID`.
std::optional<QString> resolve(const QString& text, const BundleLookup& bundleID);

/// A list of texts stored as a keyed archive, a property list or JSON (the
/// first that decodes wins); empty when none does.
QStringList decodeStringArray(const QByteArray& data);

} // namespace RivalImport
} // namespace velmora
