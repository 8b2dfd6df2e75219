/*
 * Finds what an app leaves in the user's folders, measures it, and decides whether an app may be
 * uninstalled. The searches build paths from names, pass each name through one check that keeps
 * the result directly inside its folder, and list the paths that exist. The search for an
 * application entry runs the Library search first and adds the desktop's own folders after it.
 * Both drop repeated paths last, so the earliest label for a path wins. Filtering out other apps'
 * items and judging an entry's program are separate steps for the caller. Nothing on disk is
 * changed.
 */
#include "core/import/Leftovers.h"

#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/host/InfoList.h"
#include "core/host/SystemLocations.h"
#include "core/search/AppKeywords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fts.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace velmora::Leftovers {

namespace {

/// Allocated bytes of an entry as the file system reports them.
qint64 allocatedBytes(const struct stat& st) {
    // st_blocks counts units of 512 bytes whatever block size the file system uses, so 8 blocks
    // are 4096 bytes. A sparse file can thus weigh less than its length.
    return static_cast<qint64>(st.st_blocks) * 512;
}

/// `folder`/`name` when `name` is one plain entry name, so the result stays
/// directly inside `folder`; nothing for a name that could lead elsewhere.
std::optional<QString> entryIn(const QString& folder, const QString& name) {
    // A slash would add a path level, and the two dot names would clean to the folder itself or
    // its parent. A null character would cut the path short in a C call such as stat.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0')))
        return std::nullopt;
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // Second guard: after cleaning, the parent must still be the folder. Both sides are cleaned,
    // so a doubled or trailing slash in `folder` does not make them differ.
    if (QFileInfo(path).path() != QDir::cleanPath(folder))
        return std::nullopt;
    return path;
}

// A place to look, before it is known to exist. `kind` points to a string literal, so nothing has
// to own it, and it becomes a QString only for a hit.
struct Candidate {
    QString folder; ///< below Library
    QString name;
    const char* kind;
};

/// True when `name` is named after one of `owners` (each given as its words
/// joined): some of its first words, joined, are that text.
bool namedAfter(const QString& name, const QStringList& owners) {
    // The words are added one at a time and compared after each, so a match can end only where a
    // word ends. "Pixel Studio-2.1.AppImage" gives "pixel", then "pixelstudio", which matches the
    // owner "pixelstudio".
    QString joined;
    for (const QString& word : AppKeywords::tokens(name)) {
        joined += word;
        if (owners.contains(joined))
            return true;
    }
    return false;
}

} // namespace

bool canUninstall(const InstalledApp& app) {
    const auto& locations = Shared<SystemLocations>::get();
    if (app.url.endsWith(QLatin1String(".desktop"))) {
        // Only the user's own entries: a packaged app's entry belongs to the
        // package manager, which would put it back at the next update.
        const QString own =
            QDir::cleanPath(locations.applicationSupport()) + QStringLiteral("/applications/");
        // Cleaning resolves ".." before the comparison, so a path that merely passes through the
        // folder does not count. The closing slash of the prefix keeps out a sibling such as
        // "applications-old".
        if (!QDir::cleanPath(app.url).startsWith(own))
            return false;
    } else {
        // The added slash in the test below keeps a sibling folder such as "/System2" from
        // matching.
        const QString system = locations.resolve(QStringLiteral("/System"));
        if (app.url.startsWith(system + QLatin1Char('/')))
            return false;
    }
    if (app.bundleID.startsWith(QLatin1String("com.apple.")))
        return false;
    // The built-in ID stands unless the info list gives a non-empty string, so the app still
    // recognises itself when the list is absent or the value has another type.
    QString own = QStringLiteral("com.zorvane.velmora");
    if (const auto info = Shared<InfoList>::find()) {
        const QVariant id = info->value(QStringLiteral("CFBundleIdentifier"));
        if (id.typeId() == QMetaType::QString && !id.toString().isEmpty())
            own = id.toString();
    }
    return app.bundleID != own;
}

// The lookup is exact, so callers must pass lower-case text. The set is built on first use and
// then shared.
const QSet<QString>& genericNames() {
    static const QSet<QString> names{
        QStringLiteral("app"),       QStringLiteral("apps"),        QStringLiteral("helper"),
        QStringLiteral("launcher"),  QStringLiteral("update"),      QStringLiteral("updater"),
        QStringLiteral("installer"), QStringLiteral("uninstaller"), QStringLiteral("setup"),
    };
    return names;
}

std::vector<Item> find(const QString& bundleID, const QString& appName, const QString& home) {
    const QString& b = bundleID;
    // The ID serves as a file name and as a match prefix below, so it must be specific. An ID
    // without a dot, such as "painter", finds nothing here, not even by app name; `findForEntry`
    // still looks for it in the desktop folders.
    if (Text::graphemeCount(b) < 4 || !b.contains(QLatin1Char('.')) ||
        b.contains(QLatin1Char('/')) || b.contains(QChar(u'\0')))
        return {};
    const QString library = QDir::cleanPath(home + QStringLiteral("/Library"));

    // This order is the order of the result and settles which label survives for a repeated path.
    std::vector<Candidate> candidates{
        {QStringLiteral("Application Support"), b, "App data"},
        {QStringLiteral("Caches"), b, "Cache"},
        {QStringLiteral("HTTPStorages"), b, "Web data"},
        {QStringLiteral("HTTPStorages"), b + QStringLiteral(".binarycookies"), "Cookies"},
        {QStringLiteral("WebKit"), b, "Web data"},
        {QStringLiteral("Preferences"), b + QStringLiteral(".plist"), "Settings"},
        {QStringLiteral("Saved Application State"), b + QStringLiteral(".savedState"),
         "Saved windows"},
        {QStringLiteral("Containers"), b, "Sandbox container"},
        {QStringLiteral("Application Scripts"), b, "Scripts"},
        {QStringLiteral("Cookies"), b + QStringLiteral(".binarycookies"), "Cookies"},
    };
    const QString name = Text::trimmedSpaces(appName);
    // A name is a weaker clue than an ID, so short and generic ones are left out: "Setup" is
    // skipped, while "Pixel Studio" adds three places. Only the generic test ignores case; the
    // path keeps the name as written.
    if (Text::graphemeCount(name) >= 3 && !genericNames().contains(name.toLower())) {
        candidates.push_back({QStringLiteral("Application Support"), name, "App data"});
        candidates.push_back({QStringLiteral("Logs"), name, "Logs"});
        candidates.push_back({QStringLiteral("Caches"), name, "Cache"});
    }

    std::vector<Item> found;
    for (const Candidate& c : candidates) {
        const auto path = entryIn(library + QLatin1Char('/') + c.folder, c.name);
        // The existence test follows links, so a link whose target is gone is not listed.
        if (path && QFileInfo::exists(*path))
            found.push_back({*path, QString::fromLatin1(c.kind), size(*path)});
    }

    // Entries in these folders can carry extra text around the ID, so the folders are listed and
    // matched instead of being tested for one fixed name.
    const std::pair<const char*, const char*> listed[] = {{"LaunchAgents", "Login helper"},
                                                          {"Group Containers", "Shared data"}};
    // The leading dot serves entries with text before the ID: "group.com.example.tool" ends with
    // ".com.example.tool" and is taken.
    const QString dotB = QLatin1Char('.') + b;
    const QString bDot = b + QLatin1Char('.');
    for (const auto& [folderName, kind] : listed) {
        const QString folder = library + QLatin1Char('/') + QLatin1String(folderName);
        // A folder that does not exist gives an empty list, so it needs no check of its own.
        const QStringList names = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& entry : names) {
            // The bundle ID must end where a name part ends: "com.example.tool"
            // takes "com.example.tool.helper.plist" but not another app's
            // "com.example.toolbox.plist".
            if (entry != b && !entry.startsWith(bDot) && !entry.endsWith(dotB))
                continue;
            if (const auto path = entryIn(folder, entry))
                found.push_back({*path, QString::fromLatin1(kind), size(*path)});
        }
    }

    return withoutRepeats(std::move(found));
}

std::vector<Item> withoutRepeats(std::vector<Item> items) {
    std::vector<Item> kept;
    QSet<QString> seen;
    for (Item& item : items) {
        // The key is the cleaned path, so "/a//b" and "/a/b" count as one location. It must be
        // taken before the item is moved from.
        const QString key = QDir::cleanPath(item.url);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.push_back(std::move(item));
    }
    return kept;
}

std::vector<Item> findForEntry(const QString& fileID, const QString& appName,
                               const QString& program, const QString& home,
                               const UserFolders& folders) {
    std::vector<Item> found = find(fileID, appName, home);
    QStringList names{fileID};
    // Only a program of the user's own: a shared one ("env", "python3",
    // "flatpak") names other apps' folders as well.
    const QString ownPrefix = QDir::cleanPath(home) + QLatin1Char('/');
    // Cleaning comes before the prefix test, so ".." cannot lead out of the home folder unnoticed.
    // A bare command name is not absolute and adds nothing.
    if (QDir::isAbsolutePath(program) && QDir::cleanPath(program).startsWith(ownPrefix))
        names.append(QFileInfo(program).fileName());
    const std::pair<const QString*, const char*> places[] = {
        {&folders.config, "Settings"}, {&folders.cache, "Cache"}, {&folders.data, "App data"}};
    for (const QString& raw : names) {
        const QString name = Text::trimmedSpaces(raw);
        if (Text::graphemeCount(name) < 3 || genericNames().contains(name.toLower()))
            continue;
        for (const auto& [folder, kind] : places) {
            if (folder->isEmpty())
                continue;
            const auto path = entryIn(*folder, name);
            if (path && QFileInfo::exists(*path))
                found.push_back({*path, QString::fromLatin1(kind), size(*path)});
        }
    }
    // Needed although `find` has dropped its own repeats: file ID "painter" and program
    // "bin/painter" below the home folder give the same paths twice.
    return withoutRepeats(std::move(found));
}

std::vector<Item> withoutOthers(std::vector<Item> items, const QString& ownID,
                                const QSet<QString>& installedIDs) {
    const auto othersOwn = [&](const QString& name) {
        if (name != ownID && installedIDs.contains(name))
            return true;
        // Each prefix ending before a "." that is another app's longer ID.
        for (qsizetype dot = name.indexOf(u'.'); dot > 0; dot = name.indexOf(u'.', dot + 1)) {
            // Shorter prefixes cannot be a longer ID. With own ID "com.example.tool" (16
            // characters) and "com.example.tool.pro.agent.plist", the dots at 3, 11 and 16 are
            // passed over; the one at 20 gives "com.example.tool.pro", which is looked up.
            if (dot <= ownID.size())
                continue;
            const QString prefix = name.left(dot);
            if (prefix != ownID && installedIDs.contains(prefix))
                return true;
        }
        return false;
    };
    std::erase_if(items,
                  [&](const Item& item) { return othersOwn(QFileInfo(item.url).fileName()); });
    return items;
}

bool programBelongs(const QString& program, const QString& fileID, const QString& appName,
                    const QString& home) {
    // Owners are stored as joined words, the form `namedAfter` compares with. The last part of the
    // ID counts by itself because folders are often named without the reverse-domain prefix.
    QStringList owners;
    for (const QString& name :
         {fileID, fileID.section(QLatin1Char('.'), -1), Text::trimmedSpaces(appName)}) {
        const QString joined = AppKeywords::tokens(name).join(QString());
        if (Text::graphemeCount(joined) >= 3 && !genericNames().contains(joined) &&
            !owners.contains(joined))
            owners.append(joined);
    }
    if (owners.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(program);
    const QString ownPrefix = QDir::cleanPath(home) + QLatin1Char('/');
    if (!clean.startsWith(ownPrefix))
        return false;
    // The file name, then each folder between it and the home folder.
    const QStringList parts = clean.mid(ownPrefix.size()).split(u'/', Qt::SkipEmptyParts);
    return std::any_of(parts.cbegin(), parts.cend(),
                       [&](const QString& part) { return namedAfter(part, owners); });
}

qint64 size(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return allocatedBytes(st);

    // fts_open expects a list that ends with a null pointer. FTS_NOCHDIR below keeps the walk from
    // changing the working directory, which the whole process shares.
    char* roots[] = {const_cast<char*>(native.constData()), nullptr};
    // FTS_COMFOLLOW: the folder named by `path` may itself be a link; below
    // it nothing is followed (FTS_PHYSICAL).
    FTS* tree = ::fts_open(roots, FTS_PHYSICAL | FTS_COMFOLLOW | FTS_NOCHDIR, nullptr);
    if (!tree)
        return 0;
    qint64 total = 0;
    while (FTSENT* entry = ::fts_read(tree)) {
        // The top folder is itself returned by the walk and is not part of the sum.
        if (entry->fts_level == FTS_ROOTLEVEL)
            continue;
        switch (entry->fts_info) {
        // Links are weighed by their own blocks, not their target's, because the walk is physical.
        case FTS_F:
        case FTS_SL:
        case FTS_SLNONE:
        case FTS_DEFAULT:
            total += allocatedBytes(*entry->fts_statp);
            break;
        default:
            break; // folders (their own entries count nothing) and unreadable entries
        }
    }
    ::fts_close(tree);
    return total;
}

} // namespace velmora::Leftovers
