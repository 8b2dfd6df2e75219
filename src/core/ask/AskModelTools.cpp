/*
 * Supplies the fixed texts, argument schemas and answers of the tools a language model can call
 * while it plans a workspace. Each tool struct pairs static metadata (name, description, JSON
 * argument schema) with a call() that answers in plain text from the lists stored in the struct.
 * App lookups go through AskFallback's purpose ranking and FuzzySearch's name ranking, while the
 * workspace lines are formatted ahead of time by linesFor.
 */
#include "core/ask/AskModelTools.h"

#include "core/ask/AskFallback.h"
#include "core/search/FuzzySearch.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora::AskModelTools {
namespace {

// Shared by the two tools that take no input: still an object schema, but with an empty property
// set.
QJsonObject noArguments() {
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), QJsonObject()}};
}

} // namespace

// The text spells out findApps and listWorkspaces as well as the answer fields needs, apps and
// existingWorkspace, so renaming a tool or a ProposedWorkspace key means changing it here too.
QString instructions() {
    return QStringLiteral(
        "You set up a computer for a task. The user says what they are about to do. List what the "
        "task "
        "needs as short app purposes in needs (for example a client call needs video calls, notes "
        "and calendar). You can call findApps to see which installed apps fit a purpose, and "
        "listWorkspaces to see the user's saved workspaces; if a saved workspace clearly fits, "
        "put its exact name in existingWorkspace. Put an app in apps only if the user named it or "
        "findApps returned it. Never invent apps or links. Arrangement: focus for one main app, "
        "split for two main apps (a call and notes), columns or grid for three or four.");
}

QString FindAppsTool::name() {
    return QStringLiteral("findApps");
}

QString FindAppsTool::description() {
    return QStringLiteral("Finds installed apps on this computer for a purpose (for example video "
                          "calls, notes, code editor, web browser, terminal) or by app name. "
                          "Returns app names.");
}

QJsonObject FindAppsTool::arguments() {
    const QJsonObject purpose{
        {QStringLiteral("type"), QStringLiteral("string")},
        {QStringLiteral("description"),
         QStringLiteral("What the app is for, or an app name, in English, for example video "
                        "calls")}};
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), QJsonObject{{QStringLiteral("purpose"), purpose}}},
            {QStringLiteral("required"), QJsonArray{QStringLiteral("purpose")}}};
}

QString FindAppsTool::call(const QString& purpose) const {
    QList<AskApp> found = AskFallback::rank(apps, purpose, {});
    const QList<AskApp> fuzzy = FuzzySearch::rank(
        apps, purpose, [](const AskApp& app) -> const QString& { return app.name; });
    // Looks at the first three name matches only, and one that is already listed still uses up its
    // turn. With two purpose hits and three name matches, one of them a repeat, the result holds
    // four apps.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, fuzzy.size()); ++i)
        if (!found.contains(fuzzy.at(i)))
            found.append(fuzzy.at(i));
    if (found.isEmpty())
        return QString::fromUtf8("No installed app fits \u201C%1\u201D.").arg(purpose);
    QStringList names;
    // The cut comes after the merge, so name matches are the first to go: with nine purpose hits
    // the model sees eight of those and no name match.
    for (qsizetype i = 0; i < std::min<qsizetype>(8, found.size()); ++i)
        names.append(found.at(i).name);
    return names.join(u'\n');
}

QStringList ListWorkspacesTool::linesFor(const QList<Workspace>& workspaces,
                                         const std::function<QString(const QString&)>& nameOf) {
    QStringList lines;
    for (const Workspace& w : workspaces) {
        QStringList names;
        // A workspace without apps still gets its line, ending after the colon, so the model can
        // pick it by name.
        for (const QString& id : w.appIDs())
            names.append(nameOf(id));
        lines.append(w.name + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    return lines;
}

QString ListWorkspacesTool::name() {
    return QStringLiteral("listWorkspaces");
}

QString ListWorkspacesTool::description() {
    return QStringLiteral("Lists the user's saved velmora workspaces with the apps in each.");
}

QJsonObject ListWorkspacesTool::arguments() {
    return noArguments();
}

QString ListWorkspacesTool::call() const {
    if (lines.isEmpty())
        return QStringLiteral("The user has no saved workspaces.");
    return lines.join(u'\n');
}

QString ListLayoutsTool::name() {
    return QStringLiteral("listLayouts");
}

QString ListLayoutsTool::description() {
    return QStringLiteral(
        "Lists the user's saved grid layouts and the window arrangements available.");
}

QJsonObject ListLayoutsTool::arguments() {
    return noArguments();
}

// The arrangement names are written out by hand and must stay equal to the stored names in
// EnumCases<AskPlan::Arrangement>; ProposedWorkspace::schema() derives its list from the enum,
// this text does not.
QString ListLayoutsTool::call() const {
    return QStringLiteral("Saved grid layouts: ") +
           (layouts.isEmpty() ? QStringLiteral("none") : layouts.join(QStringLiteral(", "))) +
           QStringLiteral(".\nWindow arrangements: keep, focus, split, columns, grid.");
}

} // namespace velmora::AskModelTools
