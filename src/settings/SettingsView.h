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
    /// A view on `tab`, on General when none is asked for.
    explicit SettingsView(std::optional<SettingsTab> tab = std::nullopt, QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }
    void setTab(SettingsTab tab);
    /// The window is asked for again while open: shows `tab` when one is
    /// asked for, else stays where it is.
    void request(std::optional<SettingsTab> tab);

    /// The tab's title ("General", ..., "Backup & History", "About").
    static QString title(SettingsTab tab);

    QSize sizeHint() const override { return {780, 580}; }

private:
    SettingsTab tab_ = SettingsTab::general;
    QTabBar* bar_ = nullptr;
    PlaceholderView* body_ = nullptr;
};

} // namespace velmora
