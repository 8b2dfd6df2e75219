#pragma once

#include "core/base/Enumeration.h"
#include "core/workspaces/Workspace.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velmora {

/// A proposed workspace: what the Ask planners make of a question.
struct AskPlan {
    /// How the apps' windows are placed.
    enum class Arrangement { keep, focus, split, columns, grid };

    QString name;
    QString symbol;
    /// Bundle IDs to open; the order decides which app gets which frame.
    QStringList apps;
    /// Absolute links to open.
    QStringList urls;
    /// File paths to open.
    QStringList files;
    Arrangement arrangement = Arrangement::keep;
    /// Whether opening hides the other running apps.
    bool hideOthers = false;
    /// The saved workspace this plan extends.
    std::optional<QUuid> basedOn;
    /// A saved grid layout to switch the launcher to when the plan runs.
    std::optional<QString> gridLayout;
    /// One line shown with the plan.
    QString note;
    /// True when the on-device model made the plan.
    bool byModel = false;

    bool operator==(const AskPlan&) const = default;

    /// The JSON object with the field names as keys; "basedOn" and
    /// "gridLayout" are left out when absent.
    QJsonValue toJson() const;
    /// Every key but "basedOn" and "gridLayout" (missing or null: absent) is
    /// required; a wrong type or an unknown arrangement fails the decode.
    static std::optional<AskPlan> fromJson(const QJsonValue& value, QString* error = nullptr);

    /// The workspace this plan opens. With `existing`, that workspace with
    /// the plan's apps it lacks appended (nothing else of the plan is used);
    /// without, a new workspace with a fresh id whose window slots tile
    /// `screen` (the usable area, top-left origin) when one is given.
    Workspace workspace(const std::optional<Workspace::Rect>& screen,
                        const std::optional<Workspace>& existing) const;
};

/// Stored names of the arrangements, in order, with the captions the plan
/// card shows.
template <> struct EnumCases<AskPlan::Arrangement> {
    static constexpr std::array<EnumCase<AskPlan::Arrangement>, 5> cases{{
        {AskPlan::Arrangement::keep, "keep", "Windows stay where they open"},
        {AskPlan::Arrangement::focus, "focus", "First app large in the middle"},
        {AskPlan::Arrangement::split, "split", "First two apps side by side"},
        {AskPlan::Arrangement::columns, "columns", "Apps in columns"},
        {AskPlan::Arrangement::grid, "grid", "Apps in a 2 \u00D7 2 grid"},
    }};
};

} // namespace velmora
