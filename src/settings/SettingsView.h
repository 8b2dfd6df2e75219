#pragma once

#include "app/SettingsTab.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QListWidget;
class QVBoxLayout;

namespace velmora {

/// The settings window's view: a sidebar of the eight tabs (190 points
/// wide) and, beside it, the chosen tab. Each tab is built afresh from the
/// settings and the installed model's services whenever it is shown and
/// dropped when another is chosen, so it reads the settings, folders and
/// services as they are at that moment.
/// 780 x 580; the window manager keeps that size.
///
/// A tab's view is made by `makeTab`; each lives in a file of its own
/// (GeneralTab, OpeningTab, LookTab, AppsTab, WorkspacesTab, SmartTab,
/// BackupTab, AboutTab).
class SettingsView : public QWidget {
    Q_OBJECT
public:
    /// A view on `requestedTab`, on General when none is asked for. The
    /// request is taken once: the view keeps no reference to it.
    explicit SettingsView(std::optional<SettingsTab> requestedTab = std::nullopt,
                          QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }
    /// Selects `tab` in the sidebar and builds its view (nothing when it is
    /// shown already).
    void setTab(SettingsTab tab);
    /// The window is asked for again while open: shows `tab` when one is
    /// asked for, else stays where it is.
    void request(std::optional<SettingsTab> tab);
    /// The view of the tab shown.
    QWidget* current() const { return current_; }

    /// The tab's sidebar title ("General", ..., "Backup & History", "About").
    static QString title(SettingsTab tab);
    /// The tab's stored name ("general", ..., "backup", "about").
    static QString rawValue(SettingsTab tab);
    /// The tab with that stored name; none for a name of no tab.
    static std::optional<SettingsTab> fromRawValue(const QString& text);
    /// The symbol drawn before the tab's title in the sidebar.
    static QString symbol(SettingsTab tab);
    /// A new view of `tab` on the settings and the installed model's
    /// services.
    static QWidget* makeTab(SettingsTab tab);

    static constexpr int kWidth = 780;
    static constexpr int kHeight = 580;
    static constexpr int kSidebarWidth = 190;

    QSize sizeHint() const override { return {kWidth, kHeight}; }

private:
    SettingsTab tab_ = SettingsTab::general;
    QListWidget* sidebar_ = nullptr;
    QVBoxLayout* detail_ = nullptr;
    QWidget* current_ = nullptr;
};

} // namespace velmora
