#pragma once

namespace velmora {

/// The tabs of the settings window, in their order; `general` is shown when
/// no tab is asked for.
enum class SettingsTab { general, opening, look, apps, workspaces, smart, backup, about };

} // namespace velmora
