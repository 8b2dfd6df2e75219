/*
 * Groups installed apps into titled folders by their declared category and lays them out as a
 * fresh board. An app's category string is mapped to a folder title through a fixed table, and an
 * app without a title stays loose. Groups that turn out too small are spilled back among the loose
 * apps before these are sorted. Only then are tiles built, loose apps first and the surviving
 * folders after them.
 */
#include "core/grid/AutoFolders.h"

#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"

#include <algorithm>
#include <map>

namespace velmora::AutoFolders {
namespace {

const QString kPrefix = QStringLiteral("public.app-category.");
const QString kUtilities = QStringLiteral("Utilities");

struct Row {
    QStringList categories;
    QString title;
};

// The table is built on the first call and shared afterwards. Categories stand here without their
// prefix, because `folderTitle` strips it before comparing. No category stands in two rows, so the
// order of the rows does not affect the result.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {{QStringLiteral("developer-tools")}, QStringLiteral("Developer")},
        {{QStringLiteral("graphics-design"), QStringLiteral("photography"),
          QStringLiteral("video")},
         QStringLiteral("Creative")},
        {{QStringLiteral("productivity"), QStringLiteral("business")},
         QStringLiteral("Productivity")},
        {{QStringLiteral("utilities")}, kUtilities},
        {{QStringLiteral("social-networking")}, QStringLiteral("Social")},
        {{QStringLiteral("music"), QStringLiteral("entertainment"), QStringLiteral("lifestyle"),
          QStringLiteral("sports")},
         QStringLiteral("Entertainment")},
        {{QStringLiteral("education"), QStringLiteral("reference"), QStringLiteral("books"),
          QStringLiteral("news"), QStringLiteral("weather")},
         QStringLiteral("Information")},
        {{QStringLiteral("finance")}, QStringLiteral("Finance")},
        {{QStringLiteral("healthcare-fitness"), QStringLiteral("medical")},
         QStringLiteral("Health")},
        {{QStringLiteral("travel"), QStringLiteral("navigation")}, QStringLiteral("Travel")},
    };
    return table;
}

void sortByName(std::vector<InstalledApp>& apps) {
    Text::sortLocalizedStandard(apps, [](const InstalledApp& app) { return app.name; });
}

} // namespace

std::optional<QString> category(const InstalledApp& app) {
    if (DesktopApps::isEntry(app.url))
        return Shared<DesktopApps>::get().category(app.url);
    const auto bundle = Shared<BundleReader>::get().open(app.url);
    if (!bundle)
        return std::nullopt;
    const QVariant value = bundle->localizedInfoValue(QStringLiteral("LSApplicationCategoryType"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> folderTitle(const std::optional<QString>& category) {
    if (!category)
        return std::nullopt;
    QString rest = *category;
    rest.remove(kPrefix);
    for (const Row& row : rows())
        if (row.categories.contains(rest))
            return row.title;
    // Game genres are recognised by their ending instead of being listed in the table:
    // "public.app-category.puzzle-games" is cut to "puzzle-games" and gives "Games".
    if (rest.endsWith(QStringLiteral("-games")) || rest == QStringLiteral("games"))
        return QStringLiteral("Games");
    return std::nullopt;
}

Board board(const std::vector<InstalledApp>& apps, int minimum, const CategoryFunction& category) {
    // Titles in code-point order, the order the folders take on the board.
    std::map<QString, std::vector<InstalledApp>, decltype(&Text::codePointLess)> groups(
        &Text::codePointLess);
    std::vector<InstalledApp> loose;
    for (const InstalledApp& app : apps) {
        // The path decides before the category does. `kUtilities` is also the title of a table
        // row, so apps found by path and apps found by category gather in the same group.
        const std::optional<QString> title = app.url.contains(QStringLiteral("/Utilities/"))
                                                 ? kUtilities
                                                 : folderTitle(category(app));
        if (title)
            groups[*title].push_back(app);
        else
            loose.push_back(app);
    }
    // With a minimum of 3, a group of two apps is moved to the loose ones and its title vanishes.
    // `erase` already gives the next group, so only the other branch may advance the iterator.
    for (auto it = groups.begin(); it != groups.end();) {
        if (static_cast<int>(it->second.size()) < minimum) {
            loose.insert(loose.end(), it->second.begin(), it->second.end());
            it = groups.erase(it);
        } else {
            ++it;
        }
    }
    // This has to wait until the small groups are spilled, since their apps were appended behind
    // the others.
    sortByName(loose);

    std::vector<Tile> tiles;
    tiles.reserve(loose.size() + groups.size());
    for (const InstalledApp& app : loose)
        tiles.push_back(Tile::app(app.bundleID));
    for (auto& [title, members] : groups) {
        sortByName(members);
        Folder folder;
        folder.id = newUuid();
        folder.title = title;
        for (const InstalledApp& app : members)
            folder.apps.append(app.bundleID);
        tiles.push_back(Tile::folder(std::move(folder)));
    }
    return Board(std::move(tiles), {}, {}, {});
}

} // namespace velmora::AutoFolders
