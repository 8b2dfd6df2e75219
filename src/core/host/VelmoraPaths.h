#pragma once

#include <QString>

#include <optional>

/// Where the app keeps its files: one support folder per user and the fixed
/// files and folders inside it. Only composes paths; nothing here creates,
/// reads or deletes a file. Every location is computed afresh on each call.
namespace velmora::VelmoraPaths {

/// A folder that replaces the standard support folder (used by the
/// screenshot mode); none at process start. Reads and writes are serialized.
std::optional<QString> supportOverride();
void setSupportOverride(const std::optional<QString>& folder);

/// The override when set (taken as is), else the folder "velmora" inside the
/// user's Application Support folder. When the platform knows no Application
/// Support folder, "Library/Application Support" in the home folder stands in.
QString support();

/// "layout.json": the current board.
QString layout();
/// "LayoutHistory" (a folder): history snapshots of the board.
QString layoutHistory();
/// "workspaces.json": all workspaces.
QString workspaces();
/// "WorkspacesHistory" (a folder): the workspaces as they were before a
/// sync replaced them, one "<ms>_<reason>.json" file each.
QString workspacesHistory();
/// "usage.json": launch counts and dates.
QString usage();
/// "launches.json": the launch log.
QString launchLog();
/// "habits.json": the habit log.
QString habits();
/// "DeskHistory" (a folder): one desk-history file per day.
QString desk();

} // namespace velmora::VelmoraPaths
