#pragma once

#include <QString>

#include <functional>

namespace velmora {

/// "Ask velmora" for other programs: plans a request as Ask in the launcher
/// does, without touching the launcher's Ask state, opens the plan when asked
/// to, and answers with a one-line summary of it.
struct AskVelmoraIntent {
    static QString title();

    /// "Request": handed to the planner as it is, untrimmed.
    QString request;
    /// "Open it": also opens the plan as a workspace.
    bool openIt = false;

    using Answered = std::function<void(const QString& summary)>;
    /// Plans through the Ask engine and calls `done` once, later, on the main
    /// thread with "<plan name>: <app>, <app>..." or "No matching apps" (then
    /// nothing opens, whatever `openIt` says).
    void perform(Answered done) const;
};

} // namespace velmora
