#pragma once

#include "core/ask/AskApp.h"
#include "core/ask/AskPlan.h"
#include "core/workspaces/Workspace.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

/// What a language model is asked to generate for a question: a workspace
/// with the app purposes it needs, the apps and links it names, the window
/// arrangement, and a saved workspace or grid layout it refers to.
struct ProposedWorkspace {
    QString name;
    QString symbol;
    /// App purposes, most important first (at most `kMaxNeeds`).
    QStringList needs;
    /// App names as the model wrote them (at most `kMaxApps`).
    QStringList apps;
    /// Links as the model wrote them (at most `kMaxLinks`).
    QStringList links;
    AskPlan::Arrangement arrangement = AskPlan::Arrangement::keep;
    bool hideOtherApps = false;
    /// The name of a saved workspace, or empty.
    QString existingWorkspace;
    /// The name of a saved grid layout, or empty.
    QString gridLayout;
    /// One sentence on why these apps.
    QString reason;

    bool operator==(const ProposedWorkspace&) const = default;

    static constexpr int kMaxNeeds = 5;
    static constexpr int kMaxApps = 6;
    static constexpr int kMaxLinks = 4;

    /// The name the schema gives the type.
    static QString typeName();
    /// The JSON schema the model answers in: the type's description, every
    /// field (in declaration order in "required") with its guide, the three
    /// count limits as "maxItems" and the arrangement's five names.
    static QJsonObject schema();

    /// Reads a generated answer. Every field is required and must have its
    /// type; an arrangement other than the five names (case matters) fails
    /// with an error naming the value. Lists longer than their limit are cut
    /// to it. Other keys are ignored.
    static std::optional<ProposedWorkspace> fromJson(const QJsonValue& value,
                                                     QString* error = nullptr);
    QJsonObject toJson() const;

    /// The diagnostic line of an answer: "needs: …; apps: …", the model's
    /// own words before any resolution.
    QString issueLine() const;

    /// Turns the answer into a plan made by the model: named apps resolved
    /// to installed ones and topped up per need (up to five), links checked,
    /// the symbol kept when `symbolKnown` accepts it, an empty or tool name
    /// replaced by the question's opening words, and the saved workspace and
    /// grid layout it names (ignoring case) taken in. `workspaces` in stored
    /// order, `layouts` the saved layout names in their order.
    AskPlan plan(const QString& question, const QList<AskApp>& installed,
                 const QList<Workspace>& workspaces, const QStringList& layouts,
                 const std::function<bool(const QString&)>& symbolKnown) const;
};

} // namespace velmora
