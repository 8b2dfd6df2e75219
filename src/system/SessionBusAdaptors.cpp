/*
 * Translates D-Bus calls into the app's intents and its desktop search. Calls about workspaces and
 * folders are first resolved from text to an entity and then handed to an intent; a name that
 * resolves to nothing is answered with an error reply instead. The GNOME Shell and KRunner
 * adaptors pass search terms to a `DesktopSearch` and give its result ids back, which return later
 * to activate a hit. The stream operators and `registerSessionBusTypes` let the row and match
 * structs travel in replies, so the types must be registered before those methods are used over
 * the bus.
 */
#include "system/SessionBusAdaptors.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/grid/FolderEntity.h"
#include "core/workspaces/WorkspaceEntity.h"
#include "smart/AskIntent.h"
#include "smart/SmartIntents.h"
#include "system/DesktopSearch.h"
#include "system/WorkspaceIntents.h"

#include <QDBusMetaType>
#include <QRegularExpression>

namespace velmora {

// ----- Reply types ----------------------------------------------------------------

QDBusArgument& operator<<(QDBusArgument& out, const WorkspaceRow& row) {
    // The order and types of the fields written here form the structure's D-Bus signature. The
    // reading operator must take the same fields in the same order, so change both together, and
    // expect callers to see a different type.
    out.beginStructure();
    out << row.id << row.name << row.symbol;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, WorkspaceRow& row) {
    in.beginStructure();
    in >> row.id >> row.name >> row.symbol;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const FolderRow& row) {
    out.beginStructure();
    out << row.id << row.name << row.count;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, FolderRow& row) {
    in.beginStructure();
    in >> row.id >> row.name >> row.count;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const RunnerMatch& match) {
    out.beginStructure();
    // `relevance` and `properties` close the structure; `Match` fills the fields in this same
    // order with a braced list.
    out << match.id << match.text << match.iconName << match.type << match.relevance
        << match.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, RunnerMatch& match) {
    in.beginStructure();
    in >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >>
        match.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const RunnerAction& action) {
    out.beginStructure();
    out << action.id << action.text << action.iconName;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, RunnerAction& action) {
    in.beginStructure();
    in >> action.id >> action.text >> action.iconName;
    in.endStructure();
    return in;
}

// QtDBus can only marshal types it knows. Each struct is registered together with its list, since
// the methods return lists, and `QList<QVariantMap>` is there for `GetResultMetas`.
void registerSessionBusTypes() {
    qDBusRegisterMetaType<WorkspaceRow>();
    qDBusRegisterMetaType<QList<WorkspaceRow>>();
    qDBusRegisterMetaType<FolderRow>();
    qDBusRegisterMetaType<QList<FolderRow>>();
    qDBusRegisterMetaType<RunnerMatch>();
    qDBusRegisterMetaType<QList<RunnerMatch>>();
    qDBusRegisterMetaType<RunnerAction>();
    qDBusRegisterMetaType<QList<RunnerAction>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

// ----- Intents ----------------------------------------------------------------------

namespace {

/// The workspace a caller names: by UUID (kept also when it names nothing
/// now, which the intents ignore), else by name ignoring case.
std::optional<WorkspaceEntity> workspaceNamed(const QString& key) {
    const QList<Workspace>& all = AppModel::shared().workspaces();
    // Text that parses as a UUID is never tried as a name, so a workspace whose name is itself a
    // UUID can only be reached by its id.
    if (const auto id = parseUuid(key)) {
        for (const Workspace& workspace : all)
            if (workspace.id == *id)
                return WorkspaceEntity::of(workspace);
        // Only the id is filled in. Because the result is set, the callers send no error for a
        // UUID that matches nothing.
        return WorkspaceEntity{*id, {}, {}};
    }
    // When two names differ only in case, the first in list order wins. An empty key matches
    // nothing, not even a workspace with an empty name.
    for (const Workspace& workspace : all)
        if (!key.isEmpty() && Text::equalsIgnoringCase(workspace.name, key))
            return WorkspaceEntity::of(workspace);
    return std::nullopt;
}

/// The top-level folder of the live grid a caller names, the same way.
std::optional<FolderEntity> folderNamed(const QString& key) {
    // The list is built from the live board on each call, so the entity returned is a copy with
    // the count of this moment.
    const QList<FolderEntity> all = FolderEntity::of(AppModel::shared().board());
    if (const auto id = parseUuid(key)) {
        for (const FolderEntity& folder : all)
            if (folder.id == *id)
                return folder;
        return FolderEntity{*id, {}, 0};
    }
    for (const FolderEntity& folder : all)
        if (!key.isEmpty() && Text::equalsIgnoringCase(folder.name, key))
            return folder;
    return std::nullopt;
}

QString noWorkspace(const QString& name) {
    return Localized::format(QStringLiteral("No workspace named “%@”"), {name});
}

QString noFolder(const QString& name) {
    return Localized::format(QStringLiteral("No folder named “%@”"), {name});
}

} // namespace

// The lookups behind `Workspaces` and `Folders`. The adaptor owns them through a raw pointer, from
// its constructor to its destructor.
struct IntentsAdaptor::Queries {
    WorkspaceQuery workspaces;
    FolderQuery folders;
};

IntentsAdaptor::IntentsAdaptor(QObject* object, const QDBusConnection& connection)
    : QDBusAbstractAdaptor(object), connection_(connection), queries_(new Queries) {}

IntentsAdaptor::~IntentsAdaptor() {
    delete queries_;
}

// Marking the reply as delayed keeps QtDBus from sending its own when the slot returns; the error
// is then the only answer. It does not stop the calling method, so callers write `return
// fail(...)` to keep the intent from running.
void IntentsAdaptor::fail(const QDBusMessage& message, const QString& text) {
    message.setDelayedReply(true);
    connection_.send(message.createErrorReply(QDBusError::InvalidArgs, text));
}

void IntentsAdaptor::ShowGrid() {
    ShowGridIntent{}.perform();
}

void IntentsAdaptor::OpenWorkspace(const QString& workspace, const QDBusMessage& message) {
    const auto entity = workspaceNamed(workspace);
    if (!entity)
        return fail(message, noWorkspace(workspace));
    OpenWorkspaceIntent{entity}.perform();
}

void IntentsAdaptor::StartFocusSession(const QString& workspace, int minutes,
                                       const QDBusMessage& message) {
    const auto entity = workspaceNamed(workspace);
    if (!entity)
        return fail(message, noWorkspace(workspace));
    StartFocusSessionIntent{entity, minutes}.perform();
}

void IntentsAdaptor::CloseWorkspace() {
    CloseWorkspaceIntent{}.perform();
}

void IntentsAdaptor::OpenFolder(const QString& folder, const QDBusMessage& message) {
    const auto entity = folderNamed(folder);
    if (!entity)
        return fail(message, noFolder(folder));
    OpenFolderIntent{entity}.perform();
}

void IntentsAdaptor::OpenTimeMachine() {
    OpenTimeMachineIntent{}.perform();
}

QString IntentsAdaptor::Ask(const QString& request, bool openIt, const QDBusMessage& message) {
    // Planning may ask the language model: the answer follows when it is in.
    message.setDelayedReply(true);
    // The callback holds its own copies of the connection and the message, because it may run
    // after this method has returned.
    AskVelmoraIntent{request, openIt}.perform(
        [connection = connection_, message](const QString& summary) mutable {
            connection.send(message.createReply(summary));
        });
    // Not sent to the caller, since the reply is delayed; the callback sends the summary.
    return {};
}

void IntentsAdaptor::SetFocusFilter(const QStringList& folders, const QStringList& workspaces,
                                    const QString& only, const QDBusMessage& message) {
    // Everything is checked before anything changes: a misspelt name leaves
    // the grid as it was.
    VelmoraFocusFilter filter;
    // An empty list leaves the optional unset rather than holding an empty list. With folders
    // ["Work"] and no workspaces, only `filter.folders` is set.
    if (!folders.isEmpty()) {
        filter.folders.emplace();
        for (const QString& name : folders) {
            const auto entity = folderNamed(name);
            if (!entity)
                return fail(message, noFolder(name));
            filter.folders->append(*entity);
        }
    }
    if (!workspaces.isEmpty()) {
        filter.workspaces.emplace();
        for (const QString& name : workspaces) {
            const auto entity = workspaceNamed(name);
            if (!entity)
                return fail(message, noWorkspace(name));
            filter.workspaces->append(*entity);
        }
    }
    if (!only.isEmpty()) {
        filter.only = workspaceNamed(only);
        if (!filter.only)
            return fail(message, noWorkspace(only));
    }
    // Reached only when every name has resolved. If all three arguments are empty, the filter is
    // performed with nothing set.
    filter.perform();
}

QList<WorkspaceRow> IntentsAdaptor::Workspaces(const QString& matching) {
    QList<WorkspaceRow> rows;
    // Empty text asks for the suggested entities instead of searching for an empty string.
    const QList<WorkspaceEntity> found = matching.isEmpty()
                                             ? queries_->workspaces.suggestedEntities()
                                             : queries_->workspaces.entities(matching);
    for (const WorkspaceEntity& entity : found)
        rows.append({uuidText(entity.id), entity.name, entity.symbol});
    return rows;
}

QList<FolderRow> IntentsAdaptor::Folders(const QString& matching) {
    QList<FolderRow> rows;
    const QList<FolderEntity> found = matching.isEmpty() ? queries_->folders.suggestedEntities()
                                                         : queries_->folders.entities(matching);
    for (const FolderEntity& entity : found)
        rows.append({uuidText(entity.id), entity.name, entity.count});
    return rows;
}

// ----- GNOME Shell ------------------------------------------------------------------

GnomeSearchProviderAdaptor::GnomeSearchProviderAdaptor(QObject* object, DesktopSearch& search)
    : QDBusAbstractAdaptor(object), search_(search) {}

QStringList GnomeSearchProviderAdaptor::GetInitialResultSet(const QStringList& terms) {
    return search_.resultIds(terms);
}

// The previous ids go along with the new terms, so the search can narrow its earlier answer.
QStringList GnomeSearchProviderAdaptor::GetSubsearchResultSet(const QStringList& previousResults,
                                                              const QStringList& terms) {
    return search_.subsearch(previousResults, terms);
}

QList<QVariantMap> GnomeSearchProviderAdaptor::GetResultMetas(const QStringList& identifiers) {
    return search_.metas(identifiers);
}

// The terms and the timestamp that GNOME Shell sends are not used; the id alone decides what is
// activated.
void GnomeSearchProviderAdaptor::ActivateResult(const QString& identifier, const QStringList&,
                                                uint) {
    (void)DesktopSearch::activate(identifier); // an unknown id is the caller's mistake
}

void GnomeSearchProviderAdaptor::LaunchSearch(const QStringList& terms, uint) {
    DesktopSearch::launchSearch(terms);
}

// ----- KRunner ----------------------------------------------------------------------

KRunnerAdaptor::KRunnerAdaptor(QObject* object, DesktopSearch& search)
    : QDBusAbstractAdaptor(object), search_(search) {}

// No actions are offered, which agrees with the empty "actions" list in each match.
QList<RunnerAction> KRunnerAdaptor::Actions() {
    return {};
}

QList<RunnerMatch> KRunnerAdaptor::Match(const QString& query) {
    QList<RunnerMatch> matches;
    // Splitting on runs of white space and dropping empty parts turns "  open   notes " into
    // "open" and "notes". A blank query gives no terms at all.
    const QStringList terms =
        query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const DesktopSearch::Hit& hit : search_.match(terms)) {
        QVariantMap properties{{QStringLiteral("subtext"), hit.item.subtitle},
                               // No actions of its own beside running the match.
                               {QStringLiteral("actions"), QStringList()}};
        // The match type follows from the relevance: a hit at 1.0 is reported as `kExactMatch`,
        // one at 0.8 as `kPossibleMatch`. The id is the one that `Run` receives back.
        matches.append({hit.id, hit.item.title, DesktopSearch::iconName(hit.item.type),
                        hit.relevance >= 1.0 ? kExactMatch : kPossibleMatch, hit.relevance,
                        properties});
    }
    return matches;
}

// The second argument names an action and is ignored, as `Actions` offers none.
void KRunnerAdaptor::Run(const QString& matchId, const QString&) {
    (void)DesktopSearch::activate(matchId); // an unknown id is the caller's mistake
}

// The methods here store nothing per query, so there is nothing to release when a search session
// ends.
void KRunnerAdaptor::Teardown() {}

} // namespace velmora
