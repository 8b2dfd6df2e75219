#pragma once

#include <QString>

namespace velmora::CommandLineTool {

/// "~/.local/bin/velmora" in the user's home folder.
QString cliPath();

/// The shell script: each verb becomes one velmora:// link handed to the
/// system's opener (`opener`); "workspaces" prints the saved workspace names;
/// "focus-filter" calls the running app's SetFocusFilter over the session bus
/// (with gdbus). Arguments reach the percent-encoder and the bus call's
/// encoder as process arguments, never as code.
QString scriptText(const QString& opener);

/// Writes the script to `cliPath()` atomically with mode 0755, creating the
/// folder. False with `error` set when any step fails (later steps do not run).
[[nodiscard]] bool install(QString* error);

} // namespace velmora::CommandLineTool
