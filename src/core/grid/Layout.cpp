/*
 * Builds, counts and converts imported layouts, whose folders may hold pages with further folders.
 * The page helpers and the LayoutItem methods call each other, so one pair of functions handles
 * both the layout's own pages and those inside folders at any depth. Decoding is all or nothing:
 * the first bad item ends it, and none is passed up through each level to the caller.
 */
#include "core/grid/Layout.h"

#include "core/base/Errors.h"
#include "core/base/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace velmora {
namespace {

// These keys serve both writing and reading, so a changed text also makes JSON written earlier
// unreadable. The case names must stay above `kCases`, which copies them during initialisation in
// order of definition.
const QString kApp = QStringLiteral("app");
const QString kFolder = QStringLiteral("folder");
const QStringList kCases{kApp, kFolder};
const QString kBundleID = QStringLiteral("bundleID");
const QString kTitle = QStringLiteral("title");
const QString kPages = QStringLiteral("pages");

// Recurses through LayoutItem::toJson, which calls back here for a folder's pages. An empty page
// is written as an empty array, so page positions survive.
QJsonArray pagesToJson(const std::vector<LayoutPage>& pages) {
    QJsonArray out;
    for (const LayoutPage& page : pages) {
        QJsonArray items;
        for (const LayoutItem& item : page)
            items.append(item.toJson());
        out.append(items);
    }
    return out;
}

// Recurses through LayoutItem::fromJson for nested folders. Empty pages are kept, and the pages
// read so far are discarded when a later one fails.
std::optional<std::vector<LayoutPage>> pagesFromJson(const QJsonArray& array, QString* error) {
    std::vector<LayoutPage> pages;
    pages.reserve(static_cast<size_t>(array.size()));
    for (const QJsonValue& pageValue : array) {
        if (!pageValue.isArray()) {
            setError(error, QStringLiteral("Expected an array for a page."));
            return std::nullopt;
        }
        const QJsonArray items = pageValue.toArray();
        LayoutPage page;
        page.reserve(static_cast<size_t>(items.size()));
        for (const QJsonValue& itemValue : items) {
            auto item = LayoutItem::fromJson(itemValue, error);
            if (!item)
                return std::nullopt;
            page.push_back(std::move(*item));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Folders add their contents but not themselves: a page with one app and a folder whose two pages
// hold 3 and 2 apps counts 6.
qint64 appCountOf(const std::vector<LayoutPage>& pages) {
    qint64 count = 0;
    for (const LayoutPage& page : pages) {
        for (const LayoutItem& item : page)
            count += item.appCount();
    }
    return count;
}

} // namespace

LayoutItem LayoutItem::app(QString bundleID, QString title) {
    return LayoutItem{App{std::move(bundleID), std::move(title)}};
}

LayoutItem LayoutItem::folder(QString title, std::vector<LayoutPage> pages) {
    return LayoutItem{Folder{std::move(title), std::move(pages)}};
}

qint64 LayoutItem::appCount() const {
    if (asApp())
        return 1;
    // The variant has just two alternatives, so an item that is not an app has a folder to point
    // to. A third alternative would need its own branch here and in toJson.
    return appCountOf(asFolder()->pages);
}

QJsonValue LayoutItem::toJson() const {
    if (const App* a = asApp())
        return Json::keyedCaseObject(kApp,
                                     QJsonObject{{kBundleID, a->bundleID}, {kTitle, a->title}});
    const Folder* f = asFolder();
    return Json::keyedCaseObject(kFolder,
                                 QJsonObject{{kTitle, f->title}, {kPages, pagesToJson(f->pages)}});
}

std::optional<LayoutItem> LayoutItem::fromJson(const QJsonValue& json, QString* error) {
    const auto decoded = Json::decodeKeyedCase(json, kCases, error);
    if (!decoded)
        return std::nullopt;
    // A reference into `decoded`, which therefore has to outlive the reads below.
    const QJsonObject& payload = decoded->second;
    if (decoded->first == kApp) {
        auto bundleID = Json::requireString(payload, kBundleID, error);
        if (!bundleID)
            return std::nullopt;
        auto title = Json::requireString(payload, kTitle, error);
        if (!title)
            return std::nullopt;
        return app(std::move(*bundleID), std::move(*title));
    }
    // Relies on decodeKeyedCase accepting only the names in `kCases`: whatever is not an app is
    // read as a folder. A new case added there needs a branch before this point.
    auto title = Json::requireString(payload, kTitle, error);
    if (!title)
        return std::nullopt;
    const auto pagesArray = Json::requireArray(payload, kPages, error);
    if (!pagesArray)
        return std::nullopt;
    auto pages = pagesFromJson(*pagesArray, error);
    if (!pages)
        return std::nullopt;
    return folder(std::move(*title), std::move(*pages));
}

qint64 Layout::appCount() const {
    return appCountOf(pages);
}

qint64 Layout::folderCount() const {
    qint64 count = 0;
    for (const LayoutPage& page : pages) {
        // Looks only at items directly on the pages, unlike appCount: a folder that holds another
        // folder counts as 1.
        for (const LayoutItem& item : page)
            count += item.asFolder() ? 1 : 0;
    }
    return count;
}

QJsonValue Layout::toJson() const {
    return QJsonObject{{kPages, pagesToJson(pages)}};
}

std::optional<Layout> Layout::fromJson(const QJsonValue& json, QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a layout."));
        return std::nullopt;
    }
    const auto pagesArray = Json::requireArray(json.toObject(), kPages, error);
    if (!pagesArray)
        return std::nullopt;
    auto pages = pagesFromJson(*pagesArray, error);
    if (!pages)
        return std::nullopt;
    // A layout with no pages is valid and gives an empty Layout, which differs from the none
    // returned on failure.
    return Layout{std::move(*pages)};
}

} // namespace velmora
