#pragma once

namespace velmora {

/// Installs the app's services where the model tells and asks: the wiring
/// that connects them to the signals of every model made from now on
/// (`ModelWiring`), the hot-key center as the model's `HotkeyRegistry`, the
/// Ask engine as its `AskPlanner`, and the workspace runner, the window
/// placer and the desk recorder as its `WorkspaceDesk`. Each service is
/// looked up when it is told or asked, so a stand-in installed later (a
/// mode's, a test's) is the one reached. The entry calls it first; the tests
/// and benchmarks at their start.
void installServiceWiring();

} // namespace velmora
