#pragma once

#include "app/SettingsTab.h"

#include <QWidget>

#include <optional>

class QTabBar;

namespace velmora {

class PlaceholderView;

/// The settings window's view: the row of tabs and, below it, the chosen
/// tab (the tabs' own controls are not available yet: each shows a note).
/// 780 x 580.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    /// The tab the next settings view shows when it comes on screen; the
    /// view takes the request (sets it back to none) when it does.
    static inline std::optional<SettingsTab> requestedTab;

    explicit SettingsView(QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }
    void setTab(SettingsTab tab);
    /// Switches to `requestedTab` when one is pending and clears it. Called
    /// when the view first comes on screen, and when a tab is asked for
    /// while the window is already open.
    void takeRequest();

    /// The tab's title ("General", ..., "Backup & History", "About").
    static QString title(SettingsTab tab);

    QSize sizeHint() const override { return {780, 580}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsTab tab_ = SettingsTab::general;
    bool shown_ = false;
    QTabBar* bar_ = nullptr;
    PlaceholderView* body_ = nullptr;
};

} // namespace velmora
