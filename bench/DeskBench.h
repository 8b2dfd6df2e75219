#pragma once

#include "core/history/DeskHistory.h"

#include <QDateTime>

/// Writes a week of desk history from `start`: 7 day files of 96 snapshots
/// (every 15 minutes), each of 20 apps with one window, two of them hidden.
void writeWeek(const velmora::DeskHistory& history, const QDateTime& start);
