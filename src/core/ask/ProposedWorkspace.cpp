/*
 * Defines the answer format a language model must fill in, decodes that answer, and turns it into
 * an AskPlan grounded in what is really on the computer. The schema and the decoder use the same
 * keys and the same list limits, so they have to change together. In plan(), the model's free text
 * is matched against the installed apps, saved workspaces and saved layouts; text that matches
 * nothing is dropped or replaced by a default.
 */
#include "core/ask/ProposedWorkspace.h"

#include "core/ask/AskFallback.h"
#include "core/ask/AskResolve.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Text.h"
#include "core/search/AppKeywords.h"

#include <QJsonArray>
#include <QSet>

namespace velmora {
namespace {

using Arrangement = AskPlan::Arrangement;

QJsonObject stringProperty(const char* description) {
    return {{QStringLiteral("type"), QStringLiteral("string")},
            {QStringLiteral("description"), QString::fromUtf8(description)}};
}

QJsonObject listProperty(const char* description, int maxItems) {
    return {
        {QStringLiteral("type"), QStringLiteral("array")},
        {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
        {QStringLiteral("maxItems"), maxItems},
        {QStringLiteral("description"), QString::fromUtf8(description)}};
}

/// A required list of strings, cut to `limit` entries.
std::optional<QStringList> readList(const QJsonObject& o, const QString& key, int limit,
                                    QString* error) {
    // A list that is too long is shortened instead of failing the answer; the first entries
    // survive, which suits needs because the schema asks for the most important first. A missing
    // list or one of the wrong type still fails.
    auto list = Json::requireStringArray(o, key, error);
    if (list && list->size() > limit)
        list->resize(limit);
    return list;
}

} // namespace

QString ProposedWorkspace::typeName() {
    return QStringLiteral("ProposedWorkspace");
}

QJsonObject ProposedWorkspace::schema() {
    QJsonArray arrangements;
    // Taken from the enum, so a new arrangement is offered to the model and accepted by fromJson
    // without a change to this list. The description below names the arrangements by hand and does
    // need one.
    for (const Arrangement a : Enumeration::allCases<Arrangement>())
        arrangements.append(Enumeration::rawValue(a));
    QJsonObject arrangement{
        {QStringLiteral("type"), QStringLiteral("string")},
        {QStringLiteral("enum"), arrangements},
        {QStringLiteral("description"),
         QStringLiteral("How to place the windows: keep (leave them), focus (first app large in "
                        "the middle), split (first two side by side), columns, or grid")}};
    // QJsonObject keeps its keys sorted, so the order written here is lost; the array of required
    // names is what carries the field order. Fields that may not apply are still required and use
    // an empty string or list for "none", which plan() tests for.
    const QJsonObject properties{
        {QStringLiteral("name"),
         stringProperty("A short name for the workspace, one to three words, in the user's "
                        "language, for example Client call")},
        {QStringLiteral("symbol"),
         stringProperty("An SF Symbols name that fits the task, for example video, pencil.line, "
                        "chevron.left.forwardslash.chevron.right, paintbrush, tray, "
                        "books.vertical")},
        {QStringLiteral("needs"),
         listProperty("What the task needs, as short English app purposes, most important "
                      "first, for example video calls, notes, calendar, code editor, terminal, "
                      "web browser, email, music",
                      kMaxNeeds)},
        {QStringLiteral("apps"),
         listProperty("Specific app names the user mentioned or findApps returned; may be empty",
                      kMaxApps)},
        {QStringLiteral("links"),
         listProperty("Web links to open, only when the user named a site or link; otherwise "
                      "empty",
                      kMaxLinks)},
        {QStringLiteral("arrangement"), arrangement},
        {QStringLiteral("hideOtherApps"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("boolean")},
                     {QStringLiteral("description"),
                      QStringLiteral("True when the task needs focus, so other apps are hidden")}}},
        {QStringLiteral("existingWorkspace"),
         stringProperty("The exact name of one of the user's saved workspaces if it clearly fits "
                        "the request; otherwise an empty string")},
        {QStringLiteral("gridLayout"),
         stringProperty("The exact name of a saved grid layout if the user asked for one; "
                        "otherwise an empty string")},
        {QStringLiteral("reason"),
         stringProperty("One short sentence, in the user's language, on why these apps")},
    };
    // "required" lists every field in declaration order, which is the order
    // in which they are generated.
    const QJsonArray required{
        QStringLiteral("name"),          QStringLiteral("symbol"),
        QStringLiteral("needs"),         QStringLiteral("apps"),
        QStringLiteral("links"),         QStringLiteral("arrangement"),
        QStringLiteral("hideOtherApps"), QStringLiteral("existingWorkspace"),
        QStringLiteral("gridLayout"),    QStringLiteral("reason"),
    };
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("title"), typeName()},
            {QStringLiteral("description"),
             QStringLiteral("A workspace for what the user is about to do: apps to open, optional "
                            "links, and how to arrange the windows")},
            {QStringLiteral("properties"), properties},
            {QStringLiteral("required"), required},
            {QStringLiteral("additionalProperties"), false}};
}

std::optional<ProposedWorkspace> ProposedWorkspace::fromJson(const QJsonValue& value,
                                                             QString* error) {
    // Succeeds only when every field is present with the right type. Keys that are not known here
    // are ignored, although the schema forbids them.
    if (!value.isObject()) {
        setError(error, QStringLiteral("The model's answer is not a JSON object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    ProposedWorkspace p;
    // Reads are chained so that the first failure is the one left in error, and a failure empties
    // every later optional in the chain. Testing arrangementText, and further down reason,
    // therefore covers all fields read before it.
    const auto name = Json::requireString(o, QStringLiteral("name"), error);
    const auto symbol =
        name ? Json::requireString(o, QStringLiteral("symbol"), error) : std::nullopt;
    const auto needs =
        symbol ? readList(o, QStringLiteral("needs"), kMaxNeeds, error) : std::nullopt;
    const auto apps = needs ? readList(o, QStringLiteral("apps"), kMaxApps, error) : std::nullopt;
    const auto links = apps ? readList(o, QStringLiteral("links"), kMaxLinks, error) : std::nullopt;
    const auto arrangementText =
        links ? Json::requireString(o, QStringLiteral("arrangement"), error) : std::nullopt;
    if (!arrangementText)
        return std::nullopt;
    const auto arrangement = Enumeration::fromRawValue<Arrangement>(*arrangementText);
    if (!arrangement) {
        setError(error, QString::fromUtf8("decodingFailure: unexpected value \u201C%1\u201D for "
                                          "ProposedArrangement")
                            .arg(*arrangementText));
        return std::nullopt;
    }
    const auto hide = Json::requireBool(o, QStringLiteral("hideOtherApps"), error);
    const auto existing =
        hide ? Json::requireString(o, QStringLiteral("existingWorkspace"), error) : std::nullopt;
    const auto gridLayout =
        existing ? Json::requireString(o, QStringLiteral("gridLayout"), error) : std::nullopt;
    const auto reason =
        gridLayout ? Json::requireString(o, QStringLiteral("reason"), error) : std::nullopt;
    if (!reason)
        return std::nullopt;
    p.name = *name;
    p.symbol = *symbol;
    p.needs = *needs;
    p.apps = *apps;
    p.links = *links;
    p.arrangement = *arrangement;
    p.hideOtherApps = *hide;
    p.existingWorkspace = *existing;
    p.gridLayout = *gridLayout;
    p.reason = *reason;
    return p;
}

// Writes the same keys that fromJson reads, so an answer within the list limits survives a round
// trip.
QJsonObject ProposedWorkspace::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("needs"), QJsonArray::fromStringList(needs)},
            {QStringLiteral("apps"), QJsonArray::fromStringList(apps)},
            {QStringLiteral("links"), QJsonArray::fromStringList(links)},
            {QStringLiteral("arrangement"), Enumeration::rawValue(arrangement)},
            {QStringLiteral("hideOtherApps"), hideOtherApps},
            {QStringLiteral("existingWorkspace"), existingWorkspace},
            {QStringLiteral("gridLayout"), gridLayout},
            {QStringLiteral("reason"), reason}};
}

// Gives a line such as "needs: notes, email; apps: Mail"; an empty list leaves its label with
// nothing after it.
QString ProposedWorkspace::issueLine() const {
    return QStringLiteral("needs: ") + needs.join(QStringLiteral(", ")) +
           QStringLiteral("; apps: ") + apps.join(QStringLiteral(", "));
}

// Works in steps that build on each other: find the saved workspace, choose the apps, merge the
// two, then settle links, name, symbol and layout. Nothing here fails; a part of the answer that
// cannot be matched is left out, so the plan can end up with no apps at all.
AskPlan ProposedWorkspace::plan(const QString& question, const QList<AskApp>& installed,
                                const QList<Workspace>& workspaces, const QStringList& layouts,
                                const std::function<bool(const QString&)>& symbolKnown) const {
    std::optional<Workspace> existing;
    // Case is ignored because the model may not copy the name exactly. If several saved workspaces
    // share a name, the first in stored order wins, and an unknown name leads to a new workspace.
    if (!existingWorkspace.isEmpty()) {
        for (const Workspace& w : workspaces) {
            if (Text::equalsIgnoringCase(w.name, existingWorkspace)) {
                existing = w;
                break;
            }
        }
    }

    // The apps the model named, then one app for each need that none of
    // them covers, while fewer than five are chosen.
    QStringList ids = AskResolve::bundleIDs(apps, installed);
    for (const QString& need : needs) {
        // The limit holds back only the apps added for needs. With three named apps and four
        // uncovered needs, the first two needs that find an app bring the count to five and the
        // rest are passed over; six named apps all stay and no need adds another.
        if (ids.size() >= 5)
            break;
        // Rebuilt on every pass because ids grows: an app added for one need can cover the next,
        // which then adds nothing.
        const QSet<QString> chosen(ids.begin(), ids.end());
        bool covered = false;
        for (const AskApp& app : installed) {
            // An app counts as covering a need through its keywords alone; a match on its name is
            // not considered here, unlike in AskFallback::rank.
            if (chosen.contains(app.id) && AppKeywords::score(need, app.keywords) > 0) {
                covered = true;
                break;
            }
        }
        if (covered)
            continue;
        // Passing the chosen apps as exceptions makes rank return only new ones, which keeps ids
        // free of duplicates. A need that no remaining app fits is skipped.
        const QList<AskApp> ranked = AskFallback::rank(installed, need, chosen);
        if (!ranked.isEmpty())
            ids.append(ranked.first().id);
    }

    QStringList planApps;
    if (existing) {
        // The saved apps keep their order and come first, followed by the chosen ones that are
        // missing. The limit of five does not apply to the merged list: four saved apps and five
        // chosen ones, two of them shared, give seven.
        planApps = existing->appIDs();
        for (const QString& id : ids)
            if (!planApps.contains(id))
                planApps.append(id);
    } else {
        planApps = ids;
    }

    QStringList urls;
    for (const QString& link : links) {
        if (AskResolve::hasWebScheme(link)) {
            if (AskResolve::isWebLink(link))
                urls.append(link);
            continue;
        }
        const QStringList found = AskResolve::urls(link);
        if (!found.isEmpty())
            urls.append(found.first());
    }

    // Without a symbolKnown callback no symbol can be checked, so the default is used then as
    // well.
    QString planSymbol = symbolKnown && symbolKnown(symbol) ? symbol : QStringLiteral("sparkles");
    QString planName = Text::trimmedSpaces(name);
    // The model can put a tool's name where the workspace name belongs. The entries are the
    // lower-case forms of the names that the AskModelTools structs return, so a new or renamed
    // tool has to be entered here too.
    static const QSet<QString> toolNames{QStringLiteral("findapps"),
                                         QStringLiteral("listworkspaces"),
                                         QStringLiteral("listlayouts")};
    if (planName.isEmpty() || toolNames.contains(planName.toLower()))
        planName = AskFallback::generalName(question);
    std::optional<QUuid> basedOn;
    // Has to follow the defaults above, because a plan that extends a saved workspace shows that
    // workspace's own name and symbol whatever the model proposed.
    if (existing) {
        planName = existing->name;
        planSymbol = existing->symbol;
        basedOn = existing->id;
    }

    std::optional<QString> layout;
    if (!gridLayout.isEmpty()) {
        for (const QString& saved : layouts) {
            if (Text::equalsIgnoringCase(saved, gridLayout)) {
                // Stores the saved spelling, not the model's, so later lookups can compare
                // exactly. A layout name that matches none is ignored.
                layout = saved;
                break;
            }
        }
    }

    // Designated initializers must follow the declaration order in AskPlan. The arrangement and
    // hideOthers are carried along even when a saved workspace is extended, though
    // AskPlan::workspace() does not use them when it is given that workspace.
    return AskPlan{.name = planName,
                   .symbol = planSymbol,
                   .apps = planApps,
                   .urls = urls,
                   .files = {},
                   .arrangement = arrangement,
                   .hideOthers = hideOtherApps,
                   .basedOn = basedOn,
                   .gridLayout = layout,
                   .note = reason,
                   .byModel = true};
}

} // namespace velmora
