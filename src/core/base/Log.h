#pragma once

#include <QLoggingCategory>

namespace velmora {

// The app's diagnostics, one category per area. Warnings are on by default;
// info and debug messages are switched on with QT_LOGGING_RULES, for
// example QT_LOGGING_RULES="velmora.sync.debug=true" or "velmora.*.info=true".
// A failure of background work (a write or read in a worker, a failed bus
// call, an error caught and dropped) leaves a warning in its area.

Q_DECLARE_LOGGING_CATEGORY(logApps)       // velmora.apps: scans, starting apps
Q_DECLARE_LOGGING_CATEGORY(logAsk)        // velmora.ask: the language model
Q_DECLARE_LOGGING_CATEGORY(logBus)        // velmora.bus: the session bus
Q_DECLARE_LOGGING_CATEGORY(logDesk)       // velmora.desk: desk snapshots
Q_DECLARE_LOGGING_CATEGORY(logFeatures)   // velmora.features: optional modules
Q_DECLARE_LOGGING_CATEGORY(logGrid)       // velmora.grid: the board and its store
Q_DECLARE_LOGGING_CATEGORY(logHabits)     // velmora.habits: habit suggestions
Q_DECLARE_LOGGING_CATEGORY(logHotkeys)    // velmora.hotkeys: global shortcuts
Q_DECLARE_LOGGING_CATEGORY(logLinks)      // velmora.links: velmora: links
Q_DECLARE_LOGGING_CATEGORY(logQuit)       // velmora.quit: the steps of a quit
Q_DECLARE_LOGGING_CATEGORY(logSearch)     // velmora.search: the desktop's search index
Q_DECLARE_LOGGING_CATEGORY(logSettings)   // velmora.settings: the user defaults
Q_DECLARE_LOGGING_CATEGORY(logStore)      // velmora.store: files read and set aside
Q_DECLARE_LOGGING_CATEGORY(logSync)       // velmora.sync: the synced setup file
Q_DECLARE_LOGGING_CATEGORY(logTray)       // velmora.tray: the tray icon
Q_DECLARE_LOGGING_CATEGORY(logUpdates)    // velmora.updates: update checks
Q_DECLARE_LOGGING_CATEGORY(logUsage)      // velmora.usage: usage counts and logs
Q_DECLARE_LOGGING_CATEGORY(logVoice)      // velmora.voice: voice commands
Q_DECLARE_LOGGING_CATEGORY(logWorkspaces) // velmora.workspaces: workspaces

} // namespace velmora
