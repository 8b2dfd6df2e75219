#pragma once

#include "core/base/Shared.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace velmora {

/// Learns which apps the user opens together. Minimal stand-in until habit
/// learning exists: openings are kept in memory only and no suggestion is
/// ever made.
class HabitCenter {
public:
    static HabitCenter& shared();

    /// Loads the habit log and starts the hourly refresh (stand-in: recorded
    /// only).
    void start();
    /// Recomputes the suggestions (stand-in: recorded only).
    void refresh();
    /// One opening of an app, kept while habit learning is on.
    void record(const QString& bundleID, const QDateTime& at);

    /// The openings recorded since the process started.
    const QList<std::pair<QString, QDateTime>>& recorded() const { return recorded_; }

private:
    friend class Shared<HabitCenter>;
    HabitCenter() = default;
    QList<std::pair<QString, QDateTime>> recorded_;
};

} // namespace velmora
