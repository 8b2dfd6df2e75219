#pragma once

#include "platform/RunningApps.h"
#include "platform/WindowSystem.h"

#include <QList>
#include <QPixmap>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <optional>

class QGridLayout;

namespace velmora {

class AppCatalog;
class Navigation;
class WindowsCard;

/// The open windows of the running applications, shown by the grid area in
/// place of the pages: one card per regular application (not this one), in
/// the order the system lists them, in as many columns of at least 300
/// points as fit. A click on a window's row raises that window, on a card's
/// single row brings the app forward; either hides the launcher. Without
/// window access the cards list the apps only.
///
/// The list is a snapshot taken by `refresh()` (and when the view is
/// made); it watches neither apps nor windows.
class WindowsView : public QScrollArea {
    Q_OBJECT
public:
    /// A sample entry, drawn instead of the live system while `demo()` is
    /// set (the screenshot mode sets it).
    struct DemoEntry {
        QString bundleID;
        QString name;
        bool hidden = false;
        QStringList windows;
    };
    static std::optional<QList<DemoEntry>>& demo();

    /// One card's data, read from the running apps and their windows.
    struct Card {
        RunningApps::App app;
        QString name;
        QPixmap icon;
        QStringList titles;
        QList<WindowSystem::Window> windows;
        bool trusted = false;
    };
    /// The cards of the live system, in order, named and pictured as
    /// `catalog` has the apps.
    static QList<Card> liveCards(const AppCatalog& catalog);

    /// A click on a card hides the launcher through `navigation`.
    WindowsView(AppCatalog& catalog, Navigation& navigation, QWidget* parent = nullptr);

    /// Reads the apps and windows again and redraws the cards.
    void refresh();
    QList<WindowsCard*> cards() const { return cards_; }
    int columns() const { return columns_; }

    /// Columns of at least 300 points with 16 between them in `width`.
    static int columnsFor(double width);

    /// The width the cards may take, centred (the launcher gives the width
    /// of its grid's columns, so that the cards line up with them); none:
    /// the whole width less 60 points of room on each side.
    void setContentWidth(std::optional<int> width);
    /// The room on each side of the cards now.
    int sidePadding() const;

    static constexpr int kSidePadding = 60;
    static constexpr int kMinColumn = 300;
    static constexpr int kGap = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCards();

    AppCatalog& catalog_;
    Navigation& navigation_;
    QWidget* content_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<WindowsCard*> cards_;
    int columns_ = 1;
    std::optional<int> contentWidth_;
};

} // namespace velmora
