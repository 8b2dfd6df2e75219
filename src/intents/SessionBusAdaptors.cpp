/*
 * Turns D-Bus calls into the app's intents and desktop searches, and their results into D-Bus
 * replies. A slot that receives texts first passes its message to acceptsCall(), which answers an
 * oversized call with an error itself; the slot then resolves names to entities and performs an
 * intent, or asks the shared DesktopSearch. Replies normally leave as the slot's return value,
 * while errors and the answer of Ask are sent by hand after the automatic reply is switched off.
 * The stream operators at the top define the wire layout of the reply structs and must agree with
 * the introspection XML in the header.
 */
#include "intents/SessionBusAdaptors.h"

#include "app/Grid.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/InputLimits.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/grid/FolderEntity.h"
#include "core/workspaces/WorkspaceEntity.h"
#include "intents/AskIntent.h"
#include "intents/DesktopSearch.h"
#include "intents/SessionBus.h"
#include "intents/SmartIntents.h"
#include "intents/WorkspaceIntents.h"

#include <QDBusMetaType>
#include <QRegularExpression>

namespace velmora {

// ----- Reply types ----------------------------------------------------------------

QDBusArgument& operator<<(QDBusArgument& out, const WorkspaceRow& row) {
    // The order and types of the fields between begin and end form the D-Bus signature, here
    // (sss). A changed field also needs the reading operator and the "a(sss)" in the introspection
    // XML changed.
    out.beginStructure();
    out << row.id << row.name << row.symbol;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, WorkspaceRow& row) {
    // Registration with Qt D-Bus needs a reading operator as well as a writing one. It must take
    // the fields in the order they were written.
    in.beginStructure();
    in >> row.id >> row.name >> row.symbol;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const FolderRow& row) {
    // The int count makes this (ssi), the element type of the "a(ssi)" that Folders declares.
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
    // Yields (sssida{sv}): three strings, the int type, the double relevance and the property map.
    // KRunner expects exactly this layout, so the fields can't be reordered.
    out.beginStructure();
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
    // Has the same (sss) signature as a workspace row, but is a C++ type of its own and therefore
    // needs its own operators and registration.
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

// The slots return lists, and a list's signature is built from its element's, so each struct is
// registered along with its list. The last entry, a list of variant maps, is the "aa{sv}" reply of
// GetResultMetas.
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

// ----- Checks and errors --------------------------------------------------------------

namespace {

/// What is wrong with the texts of a call, if anything.
enum class Texts { fit, oneTooLong, tooMuchInAll };

/// Whether each text among `arguments` (texts and lists of texts) and all
/// of them together are within what the app takes from outside.
Texts measure(const QList<QVariant>& arguments) {
    // Runs across all arguments, so the strings inside lists count towards the same total as plain
    // strings.
    qsizetype total = 0;
    const auto add = [&total](const QString& text) {
        // Checked before the total, so a single text over its own limit is reported as such even
        // if it would also break the total. A total of exactly kMaxCallBytes still fits.
        if (InputLimits::tooLong(text))
            return Texts::oneTooLong;
        total += InputLimits::utf8Size(text);
        return total > InputLimits::kMaxCallBytes ? Texts::tooMuchInAll : Texts::fit;
    };
    // Arguments of other types, such as minutes, openIt or a timestamp, are passed over. The first
    // text that breaks a limit ends the walk.
    for (const QVariant& argument : arguments) {
        if (argument.typeId() == QMetaType::QString) {
            if (const Texts found = add(argument.toString()); found != Texts::fit)
                return found;
        } else if (argument.typeId() == QMetaType::QStringList) {
            for (const QString& text : argument.toStringList())
                if (const Texts found = add(text); found != Texts::fit)
                    return found;
        }
    }
    return Texts::fit;
}

/// Answers `message` with the error `name` and `text` in place of the
/// method's own answer.
void sendError(const QDBusConnection& connection, const QDBusMessage& message, const QString& name,
               const QString& text) {
    // Stops Qt from sending the slot's return value as the reply; without it the caller would be
    // sent a second answer after the error. It must be set before the slot returns.
    message.setDelayedReply(true);
    connection.send(message.createErrorReply(name, text));
}

} // namespace

// When this gives false the error has already been sent, so the slot has only to return. Whatever
// value it returns then is dropped.
bool acceptsCall(const QDBusConnection& connection, const QDBusMessage& message) {
    const Texts texts = measure(message.arguments());
    if (texts == Texts::fit)
        return true;
    sendError(connection, message, SessionBus::kErrorTooLong,
              texts == Texts::oneTooLong
                  ? Localized::format(QStringLiteral("The text is longer than velmora takes (at "
                                                     "most %@ bytes)."),
                                      {QString::number(InputLimits::kMaxTextBytes)})
                  : Localized::format(QStringLiteral("The texts are more than velmora takes in "
                                                     "one call (at most %@ bytes in all)."),
                                      {QString::number(InputLimits::kMaxCallBytes)}));
    return false;
}

// ----- Intents ----------------------------------------------------------------------

namespace {

/// The workspace a caller names: by UUID, else by name ignoring case; none
/// when it names no saved workspace.
std::optional<WorkspaceEntity> workspaceNamed(const QList<Workspace>& all, const QString& key) {
    // A key that reads as a UUID but belongs to no workspace isn't refused here: it goes on to the
    // name search, so a workspace whose name looks like a UUID can still be found.
    if (const auto id = parseUuid(key)) {
        for (const Workspace& workspace : all)
            if (workspace.id == *id)
                return WorkspaceEntity::of(workspace);
    }
    // The first match in list order wins. With "Work" stored before "WORK", the key "work" gives
    // "Work", and the other can be reached only by its UUID. An empty key matches nothing, not
    // even a workspace with an empty name.
    for (const Workspace& workspace : all)
        if (!key.isEmpty() && Text::equalsIgnoringCase(workspace.name, key))
            return WorkspaceEntity::of(workspace);
    return std::nullopt;
}

// For slots that look up a single name. SetFocusFilter uses the overload above instead, so that
// all its names are checked against one list.
std::optional<WorkspaceEntity> workspaceNamed(const QString& key) {
    return workspaceNamed(WorkspaceLibrary::shared().workspaces(), key);
}

/// The top-level folder of the live grid a caller names, the same way.
std::optional<FolderEntity> folderNamed(const QList<FolderEntity>& all, const QString& key) {
    if (const auto id = parseUuid(key)) {
        for (const FolderEntity& folder : all)
            if (folder.id == *id)
                return folder;
    }
    // Reached also when a UUID matched no folder. As with workspaces, the first of several equal
    // names is taken and an empty key finds none.
    for (const FolderEntity& folder : all)
        if (!key.isEmpty() && Text::equalsIgnoringCase(folder.name, key))
            return folder;
    return std::nullopt;
}

std::optional<FolderEntity> folderNamed(const QString& key) {
    return folderNamed(FolderEntity::of(Grid::shared().board()), key);
}

// A name is echoed back cut short: whatever its length, the error stays a line.
QString noWorkspace(const QString& name) {
    return Localized::format(QStringLiteral("No workspace named “%@”"),
                             {InputLimits::shortened(name)});
}

QString noFolder(const QString& name) {
    return Localized::format(QStringLiteral("No folder named “%@”"),
                             {InputLimits::shortened(name)});
}

} // namespace

// Defined here so that the header needs only a forward declaration and not the query types.
struct IntentsAdaptor::Queries {
    WorkspaceQuery workspaces;
    FolderQuery folders;
};

IntentsAdaptor::IntentsAdaptor(QObject* object, const QDBusConnection& connection)
    : QDBusAbstractAdaptor(object), connection_(connection), queries_(new Queries) {}

// Has to stay in this source file, after the definition of Queries, because deleting needs the
// complete type.
IntentsAdaptor::~IntentsAdaptor() {
    delete queries_;
}

void IntentsAdaptor::notFound(const QDBusMessage& message, const QString& text) {
    sendError(connection_, message, SessionBus::kErrorNotFound, text);
}

// Takes no texts, so there is nothing to measure and no message parameter; the same goes for
// CloseWorkspace and OpenTimeMachine.
void IntentsAdaptor::ShowGrid() {
    ShowGridIntent{}.perform();
}

void IntentsAdaptor::OpenWorkspace(const QString& workspace, const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    const auto entity = workspaceNamed(workspace);
    if (!entity)
        return notFound(message, noWorkspace(workspace));
    OpenWorkspaceIntent{entity}.perform();
}

void IntentsAdaptor::StartFocusSession(const QString& workspace, int minutes,
                                       const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    const auto entity = workspaceNamed(workspace);
    if (!entity)
        return notFound(message, noWorkspace(workspace));
    // The minutes are handed on just as the caller sent them; the checks above concern only texts
    // and the workspace's name.
    StartFocusSessionIntent{entity, minutes}.perform();
}

void IntentsAdaptor::CloseWorkspace() {
    CloseWorkspaceIntent{}.perform();
}

void IntentsAdaptor::OpenFolder(const QString& folder, const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    const auto entity = folderNamed(folder);
    if (!entity)
        return notFound(message, noFolder(folder));
    OpenFolderIntent{entity}.perform();
}

void IntentsAdaptor::OpenTimeMachine() {
    OpenTimeMachineIntent{}.perform();
}

QString IntentsAdaptor::Ask(const QString& request, bool openIt, const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return {};
    // Planning may ask the language model: the answer follows when it is in.
    message.setDelayedReply(true);
    AskVelmoraIntent{request, openIt}.perform(
        [connection = connection_, message](const QString& summary) mutable {
            connection.send(message.createReply(summary));
        });
    // Never reaches the caller, since the reply is delayed; the callback sends the real one.
    return {};
}

void IntentsAdaptor::SetFocusFilter(const QStringList& folders, const QStringList& workspaces,
                                    const QString& only, const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    // Everything is checked before anything changes: a misspelt name leaves
    // the grid as it was. The names are looked up in one copy of each list.
    const QList<FolderEntity> allFolders = FolderEntity::of(Grid::shared().board());
    const QList<Workspace>& allWorkspaces = WorkspaceLibrary::shared().workspaces();
    VelmoraFocusFilter filter;
    // D-Bus has no null, so an empty list stands for "not given" and leaves the optional unset.
    // Otherwise emplace() must come first, as append() needs a list to work on.
    if (!folders.isEmpty()) {
        filter.folders.emplace();
        for (const QString& name : folders) {
            const auto entity = folderNamed(allFolders, name);
            // With "Games" and then a misspelt name, "Games" is already in the local filter, but
            // returning here discards it and perform() is never reached.
            if (!entity)
                return notFound(message, noFolder(name));
            filter.folders->append(*entity);
        }
    }
    if (!workspaces.isEmpty()) {
        filter.workspaces.emplace();
        for (const QString& name : workspaces) {
            const auto entity = workspaceNamed(allWorkspaces, name);
            if (!entity)
                return notFound(message, noWorkspace(name));
            filter.workspaces->append(*entity);
        }
    }
    // An empty text means that no single workspace was asked for. A text that names none is an
    // error, not the same as leaving it out.
    if (!only.isEmpty()) {
        filter.only = workspaceNamed(allWorkspaces, only);
        if (!filter.only)
            return notFound(message, noWorkspace(only));
    }
    filter.perform();
}

QList<WorkspaceRow> IntentsAdaptor::Workspaces(const QString& matching,
                                               const QDBusMessage& message) {
    QList<WorkspaceRow> rows;
    if (!acceptsCall(connection_, message))
        return rows;
    // An empty text can't be told from a missing one, so it asks for the whole list instead of a
    // search. Rows keep the order the query gives.
    const QList<WorkspaceEntity> found = matching.isEmpty()
                                             ? queries_->workspaces.suggestedEntities()
                                             : queries_->workspaces.entities(matching);
    for (const WorkspaceEntity& entity : found)
        rows.append({uuidText(entity.id), entity.name, entity.symbol});
    return rows;
}

QList<FolderRow> IntentsAdaptor::Folders(const QString& matching, const QDBusMessage& message) {
    QList<FolderRow> rows;
    if (!acceptsCall(connection_, message))
        return rows;
    const QList<FolderEntity> found = matching.isEmpty() ? queries_->folders.suggestedEntities()
                                                         : queries_->folders.entities(matching);
    for (const FolderEntity& entity : found)
        rows.append({uuidText(entity.id), entity.name, entity.count});
    return rows;
}

// ----- GNOME Shell ------------------------------------------------------------------

GnomeSearchProviderAdaptor::GnomeSearchProviderAdaptor(QObject* object, DesktopSearch& search,
                                                       const QDBusConnection& connection)
    : QDBusAbstractAdaptor(object), search_(search), connection_(connection) {}

QStringList GnomeSearchProviderAdaptor::GetInitialResultSet(const QStringList& terms,
                                                            const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return {};
    return search_.resultIds(terms);
}

QStringList GnomeSearchProviderAdaptor::GetSubsearchResultSet(const QStringList& previousResults,
                                                              const QStringList& terms,
                                                              const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return {};
    return search_.subsearch(previousResults, terms);
}

QList<QVariantMap> GnomeSearchProviderAdaptor::GetResultMetas(const QStringList& identifiers,
                                                              const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return {};
    return search_.metas(identifiers);
}

// The terms and timestamp go unused but must stay as parameters, because Qt matches the call's
// signature against the slot's. The terms still count in acceptsCall(), which reads the message
// and not the parameters.
void GnomeSearchProviderAdaptor::ActivateResult(const QString& identifier, const QStringList&, uint,
                                                const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    (void)DesktopSearch::activate(identifier); // an unknown id is the caller's mistake
}

void GnomeSearchProviderAdaptor::LaunchSearch(const QStringList& terms, uint,
                                              const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    DesktopSearch::launchSearch(terms);
}

// ----- KRunner ----------------------------------------------------------------------

KRunnerAdaptor::KRunnerAdaptor(QObject* object, DesktopSearch& search,
                               const QDBusConnection& connection)
    : QDBusAbstractAdaptor(object), search_(search), connection_(connection) {}

// Agrees with the empty "actions" property that Match gives each result: no action is offered, so
// none has to be described here.
QList<RunnerAction> KRunnerAdaptor::Actions() {
    return {};
}

QList<RunnerMatch> KRunnerAdaptor::Match(const QString& query, const QDBusMessage& message) {
    QList<RunnerMatch> matches;
    if (!acceptsCall(connection_, message))
        return matches;
    // KRunner sends the typed line as one string, where GNOME Shell sends separate words. "  foo
    // bar " becomes "foo" and "bar"; a blank line leaves no terms, and so no matches.
    const QStringList terms =
        query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const DesktopSearch::Hit& hit : search_.match(terms)) {
        QVariantMap properties{{QStringLiteral("subtext"), hit.item.subtitle},
                               // No actions of its own beside running the match.
                               {QStringLiteral("actions"), QStringList()}};
        // A relevance of 1.0 is sent as type 100 and anything lower, such as 0.5, as type 30. The
        // relevance itself goes along unchanged.
        matches.append({hit.id, hit.item.title, DesktopSearch::iconName(hit.item.type),
                        hit.relevance >= 1.0 ? kExactMatch : kPossibleMatch, hit.relevance,
                        properties});
    }
    return matches;
}

// The unnamed action id is part of the D-Bus signature and can't be dropped. It is ignored because
// Actions offers none.
void KRunnerAdaptor::Run(const QString& matchId, const QString&, const QDBusMessage& message) {
    if (!acceptsCall(connection_, message))
        return;
    (void)DesktopSearch::activate(matchId); // an unknown id is the caller's mistake
}

// Part of KRunner's interface, so it has to exist. This adaptor keeps nothing per search, and the
// matcher it uses is shared with the GNOME Shell adaptor.
void KRunnerAdaptor::Teardown() {}

} // namespace velmora
