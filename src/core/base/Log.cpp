#include "core/base/Log.h"

namespace velmora {

// Warnings and worse are shown unless a rule turns them off.
Q_LOGGING_CATEGORY(logApps, "velmora.apps", QtWarningMsg)
Q_LOGGING_CATEGORY(logAsk, "velmora.ask", QtWarningMsg)
Q_LOGGING_CATEGORY(logBus, "velmora.bus", QtWarningMsg)
Q_LOGGING_CATEGORY(logDesk, "velmora.desk", QtWarningMsg)
Q_LOGGING_CATEGORY(logFeatures, "velmora.features", QtWarningMsg)
Q_LOGGING_CATEGORY(logGrid, "velmora.grid", QtWarningMsg)
Q_LOGGING_CATEGORY(logHabits, "velmora.habits", QtWarningMsg)
Q_LOGGING_CATEGORY(logHotkeys, "velmora.hotkeys", QtWarningMsg)
Q_LOGGING_CATEGORY(logLinks, "velmora.links", QtWarningMsg)
Q_LOGGING_CATEGORY(logQuit, "velmora.quit", QtWarningMsg)
Q_LOGGING_CATEGORY(logSearch, "velmora.search", QtWarningMsg)
Q_LOGGING_CATEGORY(logSettings, "velmora.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(logStore, "velmora.store", QtWarningMsg)
Q_LOGGING_CATEGORY(logSync, "velmora.sync", QtWarningMsg)
Q_LOGGING_CATEGORY(logTray, "velmora.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(logUpdates, "velmora.updates", QtWarningMsg)
Q_LOGGING_CATEGORY(logUsage, "velmora.usage", QtWarningMsg)
Q_LOGGING_CATEGORY(logVoice, "velmora.voice", QtWarningMsg)
Q_LOGGING_CATEGORY(logWorkspaces, "velmora.workspaces", QtWarningMsg)

} // namespace velmora
