/*
 * Reads app layouts saved by other launchers and turns them into this program's layout. A source
 * maps to candidate paths below the home folder; one of them is a database read row by row, while
 * the rest goes through a general importer for JSON and property list files or folders of them.
 * The general importer does not know the file's structure: it walks the parsed value and keeps the
 * list that yields the most apps. Text becomes a bundle ID through one resolver, which uses the
 * caller's lookup for app paths. Apps that cannot be resolved are dropped, and folders left empty
 * go with them.
 */
#include "core/import/RivalImport.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/formats/KeyedArchive.h"
#include "core/formats/PropertyList.h"
#include "core/formats/ReadOnlyDatabase.h"
#include "core/host/BundleReader.h"
#include "core/host/SystemLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <map>

namespace velmora::RivalImport {

namespace {

// Keys are tried in this order and the first whose text resolves wins, so IDs are preferred to
// paths.
const QStringList kAppKeys{
    QStringLiteral("bundleIdentifier"), QStringLiteral("bundleID"),   QStringLiteral("bundleId"),
    QStringLiteral("bundle_id"),        QStringLiteral("identifier"), QStringLiteral("path"),
    QStringLiteral("appPath"),          QStringLiteral("url"),        QStringLiteral("appURL"),
};
const QStringList kFolderNameKeys{QStringLiteral("name"), QStringLiteral("title"),
                                  QStringLiteral("folderName"), QStringLiteral("label")};
// Also tried in order; the first list that yields at least one app becomes the folder's content.
const QStringList kFolderContentKeys{
    QStringLiteral("apps"),     QStringLiteral("items"),        QStringLiteral("children"),
    QStringLiteral("appPaths"), QStringLiteral("applications"), QStringLiteral("contents"),
};
// Compared with a lower-cased suffix, so entries here must be lower case.
const QStringList kFileExtensions{QStringLiteral("json"), QStringLiteral("plist"),
                                  QStringLiteral("launchie"), QStringLiteral("backup")};

// `launchNext` reads the columns by number, so the order of the SELECT list must match the indexes
// used there. ZPOSITION is only sorted by: rows arrive in display order and can simply be
// appended.
constexpr char kLaunchNextQuery[] =
    "SELECT ZPAGEINDEX, ZPOSITION, ZKIND, ZAPPPATH, ZFOLDERNAME, ZAPPPATHS FROM ZPAGEENTRYDATA "
    "ORDER BY ZPAGEINDEX, ZPOSITION";

bool isString(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
bool isMap(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}
// A QStringList counts as well, since QVariant::toList converts it to a list of variants.
bool isList(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

qint64 appCountOf(const std::vector<LayoutItem>& items) {
    qint64 count = 0;
    for (const LayoutItem& item : items)
        count += item.appCount();
    return count;
}

// The bundle ID fills both arguments, because the importers resolve nothing about an app beyond
// its ID.
LayoutItem appItem(const QString& bundleID) {
    return LayoutItem::app(bundleID, bundleID);
}

/// The walk over a parsed value; keeps the candidate list with the most apps.
class Walker {
public:
    explicit Walker(const BundleLookup& lookup) : lookup_(lookup) {}

    void visit(const QVariant& value, int depth) {
        // The limit bounds the recursion, so a deeply nested file cannot exhaust the stack. Values
        // at exactly `kMaxDepth` are still examined.
        if (depth > kMaxDepth)
            return;
        if (isList(value)) {
            const QVariantList elements = value.toList();
            std::vector<LayoutItem> candidate;
            for (const QVariant& element : elements) {
                if (auto item = itemFor(element))
                    candidate.push_back(std::move(*item));
            }
            const qint64 count = appCountOf(candidate);
            // Only a strictly larger count replaces the best, so on a tie the list met first
            // stays: of two lists with 5 apps each, the earlier one. An outer list is weighed
            // before the lists inside it. Since the count starts at 0, a list without apps is
            // never kept.
            if (count > bestCount_) {
                best_ = std::move(candidate);
                bestCount_ = count;
            }
            // The elements are visited even when they gave items above, because a better list may
            // lie deeper, for instance under a key that `folderFor` does not know.
            for (const QVariant& element : elements)
                visit(element, depth + 1);
        } else if (isMap(value)) {
            const QVariantMap object = value.toMap();
            // QVariantMap iterates in key order, not in the order of the file, so ties between
            // lists under different keys go to the key that sorts first.
            for (auto it = object.cbegin(); it != object.cend(); ++it)
                visit(it.value(), depth + 1);
        }
    }

    // Callable only on an expiring walker, because it moves the list out and leaves the walker
    // spent.
    std::vector<LayoutItem> result() && { return std::move(best_); }

private:
    std::optional<QString> appReference(const QVariantMap& object) const {
        for (const QString& key : kAppKeys) {
            const auto it = object.constFind(key);
            if (it == object.cend() || !isString(*it))
                continue;
            // Text that does not resolve is no reason to stop. With "identifier" set to "42" and
            // "path" to "/Applications/Paint.app", the first fails the ID pattern and the path is
            // used.
            if (auto id = resolve(it->toString(), lookup_))
                return id;
        }
        return std::nullopt;
    }

    // Builds a folder with a single page from a map that is not itself an app. The first name key
    // holding a string gives the name, even if that string is empty; "Folder" is used when there
    // is none.
    std::optional<LayoutItem> folderFor(const QVariantMap& object) const {
        QString name = QStringLiteral("Folder");
        for (const QString& key : kFolderNameKeys) {
            const auto it = object.constFind(key);
            if (it != object.cend() && isString(*it)) {
                name = it->toString();
                break;
            }
        }
        for (const QString& key : kFolderContentKeys) {
            const auto it = object.constFind(key);
            if (it == object.cend() || !isList(*it))
                continue;
            LayoutPage page;
            // Elements are taken only as apps, never as folders, so a folder within a folder does
            // not become part of this one.
            for (const QVariant& element : it->toList()) {
                std::optional<QString> id;
                if (isString(element))
                    id = resolve(element.toString(), lookup_);
                else if (isMap(element))
                    id = appReference(element.toMap());
                if (id)
                    page.push_back(appItem(*id));
            }
            // An empty or unresolvable list lets the next key be tried: with "apps" empty and
            // "items" filled, the folder comes from "items".
            if (!page.empty())
                return LayoutItem::folder(name, {std::move(page)});
        }
        return std::nullopt;
    }

    std::optional<LayoutItem> itemFor(const QVariant& element) const {
        if (isString(element)) {
            if (auto id = resolve(element.toString(), lookup_))
                return appItem(*id);
            return std::nullopt;
        }
        if (isMap(element)) {
            const QVariantMap object = element.toMap();
            // The app reading comes first, so a map with both a resolvable reference and a content
            // list becomes an app, not a folder.
            if (auto id = appReference(object))
                return appItem(*id);
            return folderFor(object);
        }
        // A list directly inside a list gives no item here; `visit` weighs it as a candidate of
        // its own.
        return std::nullopt;
    }

    // Held by reference, so the lookup must outlive the walker. `extract` meets this by using the
    // walker only within its own call.
    const BundleLookup& lookup_;
    std::vector<LayoutItem> best_;
    qint64 bestCount_ = 0;
};

/// A file found below a chosen folder.
struct FoundFile {
    QString path;
    qint64 size = 0;
};

bool isInside(const QString& root, const QString& path) {
    // The slash makes the match end at a whole folder name: "/data/set" does not contain
    // "/data/settings/a.json". A root that already ends in a slash, such as "/", gets no second
    // one.
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + '/');
}

/// Lists the files below `folder` (down to `kMaxDepth` levels) whose
/// extension is one of ours. Folders reached through links are not entered,
/// and a linked file counts only when it really lies inside `root`.
void listFiles(const QString& root, const QString& folder, int depth, std::vector<FoundFile>& out) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const bool wanted = kFileExtensions.contains(entry.suffix().toLower());
        // Links must be tested first, since isDir and isFile follow them and a linked folder would
        // otherwise be entered.
        if (entry.isSymLink()) {
            // The canonical path has its links resolved and is empty when the target is missing.
            // The comparison works only if `root` is canonical too, which `importFolder` ensures.
            const QString target = entry.canonicalFilePath();
            if (wanted && !target.isEmpty() && isInside(root, target)) {
                const QFileInfo real(target);
                if (real.isFile())
                    out.push_back({entry.absoluteFilePath(), real.size()});
            }
        } else if (entry.isDir()) {
            // The first folder has depth 1, so files in folders at depth `kMaxDepth` are listed
            // but nothing below them.
            if (depth < kMaxDepth)
                listFiles(root, entry.absoluteFilePath(), depth + 1, out);
        } else if (wanted && entry.isFile()) {
            out.push_back({entry.absoluteFilePath(), entry.size()});
        }
    }
}

std::optional<Layout> importFolder(const QString& path, const BundleLookup& bundleID,
                                   ImportError* error) {
    // Empty when the path does not exist; the file list then stays empty and the result is
    // "nothing found".
    const QString root = QFileInfo(path).canonicalFilePath();
    std::vector<FoundFile> files;
    if (!root.isEmpty())
        listFiles(root, root, 1, files);
    // The largest file is tried first, as the one most likely to hold a whole layout. The stable
    // sort leaves files of equal size in listing order.
    std::stable_sort(files.begin(), files.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.size > b.size; });
    for (const FoundFile& file : files) {
        // One bad file must not end the search, so its error is dropped and the next file is
        // tried. The first file with an app wins; results are not merged.
        auto layout = importFile(file.path, bundleID, nullptr);
        if (layout && layout->appCount() >= 1)
            return layout;
    }
    setError(error, ImportError::nothingFound());
    return std::nullopt;
}

std::optional<QVariant> parseFile(const QByteArray& data) {
    // Only an array or object is accepted as JSON. A lone number or string holds no list to walk,
    // so such data goes on to the property list parser.
    if (const auto json = Json::parse(data); json && (json->isArray() || json->isObject()))
        return json->toVariant();
    return PropertyList::parse(data);
}

// All or nothing: one element that is not a string rejects the whole list. `ok` is what separates
// that from a list that is merely empty.
QStringList stringsOf(const QVariantList& list, bool* ok) {
    QStringList out;
    out.reserve(list.size());
    for (const QVariant& v : list) {
        if (!isString(v)) {
            *ok = false;
            return {};
        }
        out.append(v.toString());
    }
    *ok = true;
    return out;
}

} // namespace

// `detected` reports sources in this order, and `sourceFromRawValue` searches here, so a new
// source must be added to this list to be found by either.
const std::vector<Source>& allSources() {
    static const std::vector<Source> all{Source::launchNext, Source::launchOS, Source::launchie,
                                         Source::appGrid,    Source::buho,     Source::launchMe};
    return all;
}

// These texts are read back by `sourceFromRawValue` with an exact, case-sensitive comparison, so
// changing one makes values stored earlier unreadable.
QString rawValue(Source source) {
    switch (source) {
    case Source::launchNext:
        return QStringLiteral("LaunchNext");
    case Source::launchOS:
        return QStringLiteral("LaunchOS");
    case Source::launchie:
        return QStringLiteral("Launchie");
    case Source::appGrid:
        return QStringLiteral("AppGrid");
    case Source::buho:
        return QStringLiteral("BuhoLaunchpad");
    case Source::launchMe:
        return QStringLiteral("LaunchMe");
    }
    return {};
}

std::optional<Source> sourceFromRawValue(const QString& raw) {
    for (const Source source : allSources())
        if (rawValue(source) == raw)
            return source;
    return std::nullopt;
}

// Any alternative other than the two tested is described as "nothingFound".
QString ImportError::description() const {
    if (const auto* e = std::get_if<Unreadable>(&value))
        return QStringLiteral("unreadable(%1)").arg(e->text);
    if (const auto* e = std::get_if<FileError>(&value))
        return QStringLiteral("fileError(%1)").arg(e->text);
    return QStringLiteral("nothingFound");
}

std::optional<QString> bundleIDAtPath(const QString& path) {
    // Only absolute paths are mapped through the system locations; a relative one is opened as
    // given.
    const QString local =
        path.startsWith(QLatin1Char('/')) ? Shared<SystemLocations>::get().resolve(path) : path;
    const auto bundle = Shared<BundleReader>::get().open(local);
    if (!bundle)
        return std::nullopt;
    return bundle->identifier;
}

// `importLayout` tries the paths in the order given here and stops at the first that yields an
// app. The switch has no default, which lets the compiler warn about a source without a case.
QStringList candidates(Source source, const QString& home) {
    const QString support = QDir::cleanPath(home + QStringLiteral("/Library/Application Support"));
    switch (source) {
    case Source::launchNext:
        return {support + QStringLiteral("/LaunchNext/Data.store")};
    case Source::launchOS:
        return {support + QStringLiteral("/LaunchOS")};
    case Source::launchie:
        return {support + QStringLiteral("/Launchie"),
                QDir::cleanPath(home + QStringLiteral("/Library/Containers/com.launchie.app/Data/"
                                                      "Library/Application Support"))};
    case Source::appGrid:
        return {support + QStringLiteral("/AppGrid")};
    case Source::buho:
        return {support + QStringLiteral("/BuhoLaunchpad")};
    case Source::launchMe:
        return {support + QStringLiteral("/LaunchMe")};
    }
    return {};
}

// Existence of one path is enough and nothing is opened, so a source reported here may still
// import nothing.
std::vector<Source> detected(const QString& home) {
    std::vector<Source> out;
    for (const Source source : allSources()) {
        const QStringList paths = candidates(source, home);
        if (std::any_of(paths.begin(), paths.end(),
                        [](const QString& p) { return QFileInfo::exists(p); }))
            out.push_back(source);
    }
    return out;
}

std::optional<Layout> importLayout(Source source, const QString& home, const BundleLookup& bundleID,
                                   ImportError* error) {
    for (const QString& candidate : candidates(source, home)) {
        if (!QFileInfo::exists(candidate))
            continue;
        // The database is tried with its own reader first. If that fails or finds no app, the same
        // path goes on to the general importer below.
        if (source == Source::launchNext) {
            auto layout = launchNext(candidate, bundleID, nullptr);
            if (layout && layout->appCount() >= 1)
                return layout;
        }
        auto layout = importFile(candidate, bundleID, nullptr);
        if (layout && layout->appCount() >= 1)
            return layout;
    }
    // Errors from single candidates are not passed on; the caller learns only that no candidate
    // gave an app.
    setError(error, ImportError::nothingFound());
    return std::nullopt;
}

std::optional<Layout> launchNext(const QString& store, const BundleLookup& bundleID,
                                 ImportError* error) {
    auto db = ReadOnlyDatabase::open(store);
    if (!db) {
        setError(error, ImportError::unreadable(store));
        return std::nullopt;
    }
    QString message;
    auto statement = Statement::prepare(db->handle(), kLaunchNextQuery, &message);
    if (!statement) {
        setError(error, ImportError::unreadable(message));
        return std::nullopt;
    }
    // The map keeps pages sorted by their stored index, which may have gaps: with apps only on
    // pages 0 and 2, the layout gets two adjacent pages.
    std::map<int, LayoutPage> pages;
    for (bool more = true; more;) {
        switch (statement->step()) {
        case Statement::Step::done:
            more = false;
            break;
        case Statement::Step::failed:
            // A failure midway discards the rows already read, so a partial layout is never
            // returned.
            setError(error, ImportError::unreadable(db->errorMessage()));
            return std::nullopt;
        // A `break` in this case leaves only the switch, so a row without a path is skipped and
        // the loop goes on to the next. Rows of an unknown kind are passed over too.
        case Statement::Step::row: {
            const int page = statement->int32(0);
            const QString kind = statement->text(2).value_or(QString());
            if (kind == QLatin1String("app")) {
                const auto path = statement->text(3);
                if (!path)
                    break;
                if (const auto id = bundleID(*path))
                    pages[page].push_back(appItem(*id));
            } else if (kind == QLatin1String("folder")) {
                // The fallback applies to a missing name only; an empty one is kept.
                const QString name = statement->text(4).value_or(QStringLiteral("Folder"));
                LayoutPage apps;
                for (const QString& path : decodeStringArray(statement->blob(5))) {
                    if (const auto id = bundleID(path))
                        apps.push_back(appItem(*id));
                }
                if (!apps.empty())
                    pages[page].push_back(LayoutItem::folder(name, {std::move(apps)}));
            }
            break;
        }
        }
    }
    // The layout may have no pages at all, which is not reported as an error here. Callers must
    // check `appCount`, as `importLayout` does.
    Layout layout;
    for (auto& [index, items] : pages)
        if (!items.empty())
            layout.pages.push_back(std::move(items));
    return layout;
}

std::optional<Layout> importFile(const QString& path, const BundleLookup& bundleID,
                                 ImportError* error) {
    const QFileInfo info(path);
    // A folder is handed to `importFolder`, which calls back here for each file it lists.
    if (info.isDir())
        return importFolder(path, bundleID, error);

    // The reason comes from the read itself: opening the path again to ask
    // would block on a FIFO.
    QString why;
    const auto data = FileIO::read(path, kMaxFileBytes, &why);
    if (!data) {
        setError(
            error,
            ImportError::fileError(
                QStringLiteral("The file “%1” couldn’t be read. %2").arg(info.fileName(), why)));
        return std::nullopt;
    }
    const auto value = parseFile(*data);
    if (!value) {
        setError(error, ImportError::unreadable(info.fileName()));
        return std::nullopt;
    }
    // The general importer gives one page: positions beyond the order of the winning list are not
    // recovered.
    auto items = extract(*value, bundleID);
    if (items.empty()) {
        setError(error, ImportError::nothingFound());
        return std::nullopt;
    }
    Layout layout;
    layout.pages.push_back(std::move(items));
    return layout;
}

std::vector<LayoutItem> extract(const QVariant& value, const BundleLookup& bundleID) {
    Walker walker(bundleID);
    // Starts at depth 0, the level that `kMaxDepth` is counted from.
    walker.visit(value, 0);
    return std::move(walker).result();
}

std::optional<QString> resolve(const QString& text, const BundleLookup& bundleID) {
    QString s = Text::trimmedSpaces(text);
    if (s.startsWith(QLatin1String("file://"))) {
        const QUrl url(s, QUrl::StrictMode);
        if (url.isValid()) {
            s = url.path(QUrl::FullyDecoded);
            while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
                s.chop(1);
        }
    }
    // Without a lookup no path can be resolved, while text in the form of an ID still passes
    // below.
    if (s.endsWith(QLatin1String(".app")) || s.endsWith(QLatin1String(".app/")))
        return bundleID ? bundleID(s) : std::nullopt;
    // An ID needs at least three parts joined by dots, and the pattern must cover the whole text:
    // "com.example.tool" passes, "settings.json" does not. The ID is not checked against installed
    // apps.
    static const QRegularExpression bundleIDPattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+){2,}")));
    if (bundleIDPattern.match(s).hasMatch())
        return s;
    return std::nullopt;
}

// Tries three encodings in turn and returns the first that yields a list of strings. A keyed
// archive is itself a property list, with a dictionary at its root, so the plain reading accepts
// only a list. Data in none of these forms gives an empty list, and `launchNext` then drops the
// folder.
QStringList decodeStringArray(const QByteArray& data) {
    if (auto list = KeyedArchive::unarchiveStringArray(data))
        return *list;
    bool ok = false;
    if (const auto plist = PropertyList::parse(data); plist && isList(*plist)) {
        QStringList list = stringsOf(plist->toList(), &ok);
        if (ok)
            return list;
    }
    if (const auto json = Json::parse(data); json && json->isArray()) {
        QStringList list = stringsOf(json->toArray().toVariantList(), &ok);
        if (ok)
            return list;
    }
    return {};
}

} // namespace velmora::RivalImport
