#pragma once

#include "app/SettingsTab.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace velmora {

/// The app's own titled windows, at most one of each (`WindowManager` in the
/// shell shows them).
enum class WindowID { welcome, settings, workspaces, uninstall, timeMachine };

/// What the model asks one of the app's own windows to show: one case per
/// window, with what that window is asked for. A window already open takes
/// the request as it stands (a tab, a selection) instead of a new window
/// being built.
struct WindowRequest {
    /// The settings window, on `tab` when one is asked for.
    struct Settings {
        std::optional<SettingsTab> tab;
        bool operator==(const Settings&) const = default;
    };
    /// The Workspaces window, selecting `select` when one is asked for.
    struct Workspaces {
        std::optional<QUuid> select;
        bool operator==(const Workspaces&) const = default;
    };
    /// The desk's time machine.
    struct TimeMachine {
        bool operator==(const TimeMachine&) const = default;
    };
    /// The welcome tour.
    struct Welcome {
        bool operator==(const Welcome&) const = default;
    };
    /// The uninstall window of an installed app.
    struct Uninstall {
        QString bundleID;
        /// The name the app is shown with.
        QString name;
        bool operator==(const Uninstall&) const = default;
    };

    std::variant<Settings, Workspaces, TimeMachine, Welcome, Uninstall> value;

    static WindowRequest settings(std::optional<SettingsTab> tab = std::nullopt) {
        return {Settings{tab}};
    }
    static WindowRequest workspaces(std::optional<QUuid> select = std::nullopt) {
        return {Workspaces{select}};
    }
    static WindowRequest timeMachine() { return {TimeMachine{}}; }
    static WindowRequest welcome() { return {Welcome{}}; }
    static WindowRequest uninstall(const QString& bundleID, const QString& name) {
        return {Uninstall{bundleID, name}};
    }

    /// The case held, or null.
    template <typename Case> const Case* as() const { return std::get_if<Case>(&value); }
    /// The window the request is for.
    WindowID window() const;

    bool operator==(const WindowRequest&) const = default;
};

} // namespace velmora
