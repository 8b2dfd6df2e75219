#pragma once

#include "core/base/Enumeration.h"

namespace velmora {

/// The tabs of the settings window, in sidebar order; `general` is shown
/// when no tab is asked for.
enum class SettingsTab { general, opening, look, apps, workspaces, smart, backup, about };

template <> struct EnumCases<SettingsTab> {
    static constexpr std::array<EnumCase<SettingsTab>, 8> cases{{
        {SettingsTab::general, "general", "General"},
        {SettingsTab::opening, "opening", "Opening"},
        {SettingsTab::look, "look", "Look"},
        {SettingsTab::apps, "apps", "Apps"},
        {SettingsTab::workspaces, "workspaces", "Workspaces"},
        {SettingsTab::smart, "smart", "Smart"},
        {SettingsTab::backup, "backup", "Backup & History"},
        {SettingsTab::about, "about", "About"},
    }};
};

} // namespace velmora
