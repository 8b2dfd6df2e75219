#pragma once

#include "core/grid/Board.h"
#include "core/grid/InstalledApp.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

/// Sorts installed apps into folders by the category they declare and builds
/// a new board from them.
namespace velmora::AutoFolders {

/// The category the app declares under "LSApplicationCategoryType" (read
/// from its bundle, preferring a localized value); none when the bundle
/// cannot be opened or the value is not a string. For a desktop entry, the
/// category its Categories map to.
std::optional<QString> category(const InstalledApp& app);

/// The folder title of a category identifier ("Developer", "Creative", ...):
/// every "public.app-category." is removed and the rest compared exactly;
/// none for none and for categories outside the table.
std::optional<QString> folderTitle(const std::optional<QString>& category);

using CategoryFunction = std::function<std::optional<QString>(const InstalledApp&)>;

/// A board of loose apps (sorted by name) followed by one folder per title
/// that holds at least `minimum` apps (titles in code-point order, apps in
/// each by name). Apps whose path contains "/Utilities/" go to "Utilities"
/// without asking `category`. Folder ids are new on every call; `hidden`,
/// `renames` and `icons` are empty.
Board board(const std::vector<InstalledApp>& apps, int minimum,
            const CategoryFunction& category = &AutoFolders::category);

} // namespace velmora::AutoFolders
