#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmora {

struct LayoutItem;

/// One page of an imported layout: items in grid order.
using LayoutPage = std::vector<LayoutItem>;

/// One entry of an imported layout: an app or a folder of pages.
struct LayoutItem {
    struct App {
        QString bundleID;
        /// The name the source stores for the app (or its bundle ID).
        QString title;
        bool operator==(const App&) const = default;
    };
    struct Folder {
        QString title;
        /// The folder's own pages; a page may hold a folder again.
        std::vector<LayoutPage> pages;
        bool operator==(const Folder&) const = default;
    };

    std::variant<App, Folder> value;

    static LayoutItem app(QString bundleID, QString title);
    static LayoutItem folder(QString title, std::vector<LayoutPage> pages);

    const App* asApp() const { return std::get_if<App>(&value); }
    const Folder* asFolder() const { return std::get_if<Folder>(&value); }

    /// 1 for an app; for a folder the apps on all its pages, nested folders included.
    qint64 appCount() const;

    /// `{"app":{"bundleID":…,"title":…}}` or `{"folder":{"title":…,"pages":[[…]]}}`.
    QJsonValue toJson() const;
    static std::optional<LayoutItem> fromJson(const QJsonValue& json, QString* error = nullptr);

    bool operator==(const LayoutItem&) const = default;
};

/// The common form every importer produces before anything touches the grid:
/// the source's pages in screen order.
struct Layout {
    std::vector<LayoutPage> pages;

    /// Every app on every page, apps inside folders included.
    qint64 appCount() const;
    /// Folder items standing directly on the pages (not folders in folders).
    qint64 folderCount() const;

    /// `{"pages":[[item, …], …]}`.
    QJsonValue toJson() const;
    static std::optional<Layout> fromJson(const QJsonValue& json, QString* error = nullptr);

    bool operator==(const Layout&) const = default;
};

} // namespace velmora
