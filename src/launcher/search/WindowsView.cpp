/*
 * Turns a snapshot of the running apps into cards and arranges them in a scrolling grid. A refresh
 * drops the old cards, makes new ones from the demo entries or the live system, and lays them out;
 * a change of width only repeats the layout. Live cards carry callbacks that hold copies of the
 * app and its windows, so a click works on the state at the time of the snapshot. The column
 * count, the side padding and the grid's margins belong together and are set in one place,
 * layoutCards.
 */
#include "launcher/search/WindowsView.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "core/workspaces/Workspace.h"
#include "launcher/IconCache.h"
#include "launcher/search/WindowsCard.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace velmora {

// One value is shared by all views. An empty list still counts as set and gives no cards, while no
// value means the live system.
std::optional<QList<WindowsView::DemoEntry>>& WindowsView::demo() {
    static std::optional<QList<DemoEntry>> entries;
    return entries;
}

namespace {

// The catalog's name comes first, then the bundle's file name without its last suffix
// ("/opt/Foo.Bar.app" gives "Foo.Bar"), then a general word, so the result isn't empty for want of
// a file name.
QString appName(const AppCatalog& catalog, const RunningApps::App& app) {
    if (catalog.apps().contains(app.bundleID))
        return catalog.name(app.bundleID);
    if (!app.bundlePath.isEmpty()) {
        const QString base = QFileInfo(app.bundlePath).completeBaseName();
        if (!base.isEmpty())
            return base;
    }
    return QCoreApplication::translate("velmora::WindowsView", "App");
}

QPixmap appIcon(const AppCatalog& catalog, const QString& bundleID) {
    if (catalog.apps().contains(bundleID))
        return IconCache::shared().icon(bundleID);
    // An app the catalog doesn't know gets a null pixmap; its card keeps the icon's space free.
    return {};
}

} // namespace

QList<WindowsView::Card> WindowsView::liveCards(const AppCatalog& catalog) {
    QList<Card> out;
    const auto apps = Platform::find<RunningApps>();
    if (!apps)
        return out;
    const auto windows = Platform::find<WindowSystem>();
    const bool trusted = windows && windows->isTrusted();
    for (const RunningApps::App& app : apps->running()) {
        if (!app.regular || app.bundleID == Workspace::kOwnBundleID)
            continue;
        Card card;
        card.app = app;
        card.trusted = trusted;
        card.name = appName(catalog, app);
        card.icon = appIcon(catalog, app.bundleID);
        if (trusted && app.pid > 0) {
            for (const WindowSystem::Window w : windows->windows(app.pid)) {
                // A window that reports no title at all is left out, one with an empty title
                // stays. Titles and windows grow together, so one index fits both.
                if (const std::optional<QString> title = windows->title(w)) {
                    card.titles.append(*title);
                    card.windows.append(w);
                }
            }
        }
        out.append(card);
    }
    return out;
}

int WindowsView::columnsFor(double width) {
    // n columns need 300n + 16(n - 1), hence the extra gap in the numerator: 932 gives 948 / 316 =
    // 3 columns, 931 only 2. A width too small, or negative, still gives 1.
    return std::max(1, int(std::floor((width + kGap) / (kMinColumn + kGap))));
}

WindowsView::WindowsView(AppCatalog& catalog, Navigation& navigation, QWidget* parent)
    : QScrollArea(parent), catalog_(catalog), navigation_(navigation) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    grid_->setHorizontalSpacing(kGap);
    grid_->setVerticalSpacing(kGap);
    grid_->setAlignment(Qt::AlignTop);
    setWidget(content_);
    // The cards lie on the launcher's backdrop: setWidget turned the
    // content's background filling on, which covered it with the window
    // colour (a light grey under the white text).
    content_->setAutoFillBackground(false);
    refresh();
}

void WindowsView::refresh() {
    for (WindowsCard* card : std::as_const(cards_)) {
        // Deletion waits for the event loop, so a card whose click is still being handled survives
        // it. Hiding keeps the old card from showing among the new ones meanwhile.
        card->hide();
        card->deleteLater();
    }
    cards_.clear();

    if (const auto& entries = demo()) {
        for (const DemoEntry& entry : *entries) {
            cards_.append(new WindowsCard(IconCache::shared().icon(entry.bundleID), entry.name,
                                          entry.hidden, entry.windows, true, {}, {}, content_));
        }
    } else {
        // A callback may run after the navigation is gone; the guarded pointer is then null and
        // only the hiding is skipped.
        const QPointer<Navigation> navigation(&navigation_);
        for (const Card& card : liveCards(catalog_)) {
            const RunningApps::App app = card.app;
            const QList<WindowSystem::Window> windows = card.windows;
            auto bringToFront = [app, navigation] {
                RunningApps& apps = Platform::get<RunningApps>();
                apps.unhide(app);
                apps.activate(app);
                if (navigation)
                    navigation->hideLauncher();
            };
            auto raise = [app, windows, navigation](int i) {
                if (i < 0 || i >= windows.size())
                    return;
                // The app is unhidden before its window is raised, and activated last.
                RunningApps& apps = Platform::get<RunningApps>();
                apps.unhide(app);
                Platform::get<WindowSystem>().raise(windows[i]);
                apps.activate(app);
                if (navigation)
                    navigation->hideLauncher();
            };
            cards_.append(new WindowsCard(card.icon, card.name, app.hidden, card.titles,
                                          card.trusted, bringToFront, raise, content_));
        }
    }
    layoutCards();
}

void WindowsView::setContentWidth(std::optional<int> width) {
    if (width == contentWidth_)
        return;
    contentWidth_ = width;
    layoutCards();
}

int WindowsView::sidePadding() const {
    if (!contentWidth_)
        return kSidePadding;
    // With a viewport of 1400 and a content width of 1200 each side gets 100; content wider than
    // the viewport gets 0.
    return std::max(0, (viewport()->width() - *contentWidth_) / 2);
}

void WindowsView::layoutCards() {
    const int side = sidePadding();
    grid_->setContentsMargins(side, 0, side, 0);
    columns_ = columnsFor(viewport()->width() - 2.0 * side);
    // takeAt hands over the layout item, which must be deleted here; the card widget itself isn't
    // touched.
    while (grid_->count() > 0)
        delete grid_->takeAt(0);
    // The grid doesn't forget columns once used. Going from 4 to 3, the fourth would keep its
    // stretch and take a share of the width.
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnStretch(c, 0);
    for (int i = 0; i < cards_.size(); ++i)
        grid_->addWidget(cards_[i], i / columns_, i % columns_, Qt::AlignTop);
    for (int c = 0; c < columns_; ++c)
        grid_->setColumnStretch(c, 1);
}

void WindowsView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The base class has run by now, so the viewport has its new width. If neither columns nor
    // margin change, the stretches alone adapt the cards.
    if (columnsFor(viewport()->width() - 2.0 * sidePadding()) != columns_ ||
        grid_->contentsMargins().left() != sidePadding())
        layoutCards();
}

} // namespace velmora
