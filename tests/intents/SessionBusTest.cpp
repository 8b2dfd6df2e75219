// The app on a private session bus: one round trip per intent, the Focus
// filter, GNOME Shell's search provider and KRunner's runner, and the
// command line's focus-filter verb.

#include "intents/SessionBus.h"

#include "app/CommandLineTool.h"
#include "core/base/Uuid.h"
#include "core/host/VelmoraPaths.h"
#include "intents/SessionBusAdaptors.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/SearchIndex.h"
#include "platform/local/LocalSearchIndex.h"
#include "shell/WindowManager.h"
#include "support/BoardText.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"
#include "system/SpotlightIndex.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

/// The app's model with workspaces "Writing" and "Coding" and folders
/// "Tools" and "Media", indexed for the desktop's search and served on a
/// private bus; `call` reaches it from a second connection.
struct BusFixture : WorkspaceFixture {
    // These members are plain values until start() puts them into the model. The tests keep using
    // them afterwards for their ids, which are the ones the app is expected to answer with.
    Workspace writing = workspace("Writing", {"mail"});
    Workspace coding = workspace("Coding", {"code"});
    Folder tools = folder(QStringLiteral("Tools"), {"a", "b", "c"});
    Folder media = folder(QStringLiteral("Media"), {"d"});
    PlatformScope<SearchIndex> index{std::make_shared<LocalSearchIndex>()};
    // Members are destroyed in reverse order, so the client goes first, then the served app, and
    // the bus last. Declaring the bus after the app would take it away from under a connection
    // still in use.
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<SessionBus> app;
    // QDBusConnection has no default constructor, so this begins as a connection that was never
    // opened. start() replaces it, and call() is of use only after that.
    QDBusConnection client{QString()};

    /// False (with the reason) when no bus could be started.
    bool start(QString* whyNot) {
        knownApps({"mail", "code", "a", "b", "c", "d"});
        // The model and board are filled before the reindex, and the app is served after it, so
        // the first call from the client finds workspaces, folders and search records all in
        // place.
        m.setWorkspaces({writing, coding});
        Board board;
        // Only "mail" is a tile of its own. "code" is used by the Coding workspace alone, and the
        // remaining apps sit inside the two folders, which the filter test relies on.
        board.tiles = {Tile::app(QStringLiteral("mail")), Tile::folder(tools), Tile::folder(media)};
        m.setBoard(board);
        SpotlightIndex::shared().reindex();
        bus = PrivateBus::start(whyNot);
        if (!bus)
            return false;
        // App and client get separate connections. On a single one QtDBus may deliver a call
        // locally, and the arguments would not have to pass through the bus as they do for a real
        // caller.
        app = std::make_unique<SessionBus>(bus->connect(QStringLiteral("app")));
        QString error;
        // Not fatal: start() still returns true, and the reason is printed ahead of the failures
        // that follow from it.
        EXPECT_TRUE(app->serve(&error)) << error.toStdString();
        client = bus->connect(QStringLiteral("client"));
        return true;
    }

    // App and client live on one thread, so a call that blocked it without running its event loop
    // would wait for an answer that could never be given. Every call of the tests goes through
    // here to PrivateBus::call.
    QDBusMessage call(const QString& interface, const QString& method,
                      const QList<QVariant>& arguments = {}) {
        return PrivateBus::call(client, SessionBus::kService, SessionBus::kPath, interface, method,
                                arguments);
    }
    // This helper and the two after it differ only in the interface they name. Service and path
    // are the same, so one object has to answer for the app's own intents, for GNOME Shell and for
    // KRunner.
    QDBusMessage intent(const QString& method, const QList<QVariant>& arguments = {}) {
        return call(SessionBus::kIntentsInterface, method, arguments);
    }
    QDBusMessage gnome(const QString& method, const QList<QVariant>& arguments = {}) {
        return call(QStringLiteral("org.gnome.Shell.SearchProvider2"), method, arguments);
    }
    QDBusMessage krunner(const QString& method, const QList<QVariant>& arguments = {}) {
        return call(QStringLiteral("org.kde.krunner1"), method, arguments);
    }
};

// A macro rather than a function, because FAIL() returns from the function it stands in and f has
// to live until the end of the test. The last statement has no semicolon, so the caller supplies
// it.
#define START_BUS(f)                                                                               \
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon");                                                       \
    BusFixture f;                                                                                  \
    if (QString whyNot; !f.start(&whyNot))                                                         \
    FAIL() << "the private session bus did not start: " << whyNot.toStdString()

// An error answer has a type of its own, so this is false for a call that was refused as well as
// for one that got no answer.
bool isReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Lists and structs arrive still marshalled, and qdbus_cast unpacks them. With no argument in the
// reply, as with an error, the result is an empty T. An empty list therefore proves nothing unless
// isReply() was checked too.
template <typename T> T first(const QDBusMessage& reply) {
    return qdbus_cast<T>(reply.arguments().value(0));
}

// The calls run in sequence against one app and each builds on the state the last one left. The
// order matters: Ask, for example, can show that it opened nothing only because CloseWorkspace
// came before.
TEST(SessionBusTest, EveryIntentRoundTrips) {
    START_BUS(f);
    LauncherController& launcher = LauncherController::shared();

    ASSERT_TRUE(isReply(f.intent("ShowGrid")));
    EXPECT_TRUE(launcher.isShown());

    // By name, ignoring case, and by UUID.
    ASSERT_TRUE(isReply(f.intent("OpenWorkspace", {QStringLiteral("writing")})));
    EXPECT_EQ(f.m.activeWorkspace(), f.writing.id);
    // A workspace that is merely opened has no end time. Only a focus session sets one, which is
    // what the next two calls check.
    EXPECT_FALSE(f.m.session()->ends);
    ASSERT_TRUE(isReply(f.intent("StartFocusSession", {uuidText(f.coding.id), 25})));
    EXPECT_EQ(f.m.activeWorkspace(), f.coding.id);
    // Measured from the session's own start, 25 * 60 = 1500 seconds, so the time the call itself
    // took does not matter.
    EXPECT_EQ(f.m.session()->started.secsTo(*f.m.session()->ends), 25 * 60);
    // Out of range: held to 600.
    ASSERT_TRUE(isReply(f.intent("StartFocusSession", {QStringLiteral("Coding"), 9000})));
    // 9000 minutes become 600, that is 36000 seconds. The call succeeds with the shortened time
    // instead of being refused.
    EXPECT_EQ(f.m.session()->started.secsTo(*f.m.session()->ends), 600 * 60);
    ASSERT_TRUE(isReply(f.intent("CloseWorkspace")));
    EXPECT_FALSE(f.m.activeWorkspace());

    ASSERT_TRUE(isReply(f.intent("OpenFolder", {QStringLiteral("tools")})));
    EXPECT_EQ(launcher.state().openFolder(), f.tools.id);

    ASSERT_TRUE(isReply(f.intent("OpenTimeMachine")));
    EXPECT_TRUE(WindowManager::isOpen(WindowManager::ID::timeMachine));
    // The window is tracked by static functions, not by the fixture, so it is closed here by hand.
    WindowManager::close(WindowManager::ID::timeMachine);

    // With false as the second argument the plan is only described: the reply names the workspace
    // and its app, and no workspace becomes active.
    const QDBusMessage asked = f.intent("Ask", {QStringLiteral("my writing"), false});
    ASSERT_TRUE(isReply(asked));
    EXPECT_EQ(first<QString>(asked), QStringLiteral("Writing: mail"));
    EXPECT_FALSE(f.m.activeWorkspace());

    const QDBusMessage workspaces = f.intent("Workspaces", {QString()});
    ASSERT_TRUE(isReply(workspaces));
    // The signature is what other programs see on the bus: an array of structs of three strings.
    // Changing the row type would break them even if this test could still read it.
    EXPECT_EQ(workspaces.signature(), QStringLiteral("a(sss)"));
    // The query reads the stored file, which the fixture did not write.
    EXPECT_TRUE(first<QList<WorkspaceRow>>(workspaces).isEmpty());
    ASSERT_TRUE(Workspace::save(f.m.workspaces(), VelmoraPaths::workspaces()));
    // "cod" is only part of the name and in another case, yet finds Coding. Writing does not
    // contain it and stays out.
    const auto rows = first<QList<WorkspaceRow>>(f.intent("Workspaces", {QStringLiteral("cod")}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, uuidText(f.coding.id));
    EXPECT_EQ(rows[0].name, QStringLiteral("Coding"));
    const QDBusMessage folders = f.intent("Folders", {QString()});
    ASSERT_TRUE(isReply(folders));
    // Two strings and an integer for each folder, where a workspace row has three strings.
    EXPECT_EQ(folders.signature(), QStringLiteral("a(ssi)"));
}

// Each row is one call that must be refused with a given error name and text. All rows run against
// the same app, and the state is checked once after the loop, so a row that changed anything would
// show there.
TEST(SessionBusTest, NamesThatNameNothingAreErrorsAndChangeNothing) {
    START_BUS(f);
    const QString unknownId = uuidText(QUuid::createUuid());
    // 122880 characters of one byte each, far beyond the limit of 4096 bytes for one text.
    const QString longName = QString(120 * 1024, QLatin1Char('x'));
    // An echoed name is cut to 80 characters and an ellipsis, so a name of 4000 characters comes
    // back as 81.
    const QString cutName = QString(80, QLatin1Char('x')) + QChar(0x2026);
    const QString tooLong = QStringLiteral("The text is longer than velmora takes (at most 4096 "
                                           "bytes).");
    const QString notFound = SessionBus::kErrorNotFound;
    // SetFocusFilter takes folders, workspaces and the single workspace to show, in that order. In
    // its first row Tools and Writing exist and only Drawing does not. The whole call is refused,
    // and the names that were found are not applied.
    const struct {
        const char* method;
        QList<QVariant> arguments;
        QString error;
        QString message;
    } rows[] = {
        {"OpenWorkspace", {QStringLiteral("Drawing")}, notFound, "No workspace named “Drawing”"},
        {"StartFocusSession", {QString(), 25}, notFound, "No workspace named “”"},
        {"OpenFolder", {QStringLiteral("Games")}, notFound, "No folder named “Games”"},
        {"SetFocusFilter",
         {QStringList{"Tools"}, QStringList{"Writing", "Drawing"}, QString()},
         notFound,
         "No workspace named “Drawing”"},
        {"SetFocusFilter",
         {QStringList{"Toys"}, QStringList{}, QString()},
         notFound,
         "No folder named “Toys”"},
        {"SetFocusFilter",
         {QStringList{}, QStringList{}, QStringLiteral("Nope")},
         notFound,
         "No workspace named “Nope”"},
        // A UUID of nothing saved is no better than an unknown name.
        {"OpenWorkspace", {unknownId}, notFound, "No workspace named “" + unknownId + "”"},
        {"OpenFolder",
         {uuidText(f.writing.id)},
         notFound,
         "No folder named “" + uuidText(f.writing.id) + "”"},
        // A name within the limit is echoed cut short; a text beyond it is
        // refused before it is looked at.
        {"OpenWorkspace", {longName.left(4000)}, notFound, "No workspace named “" + cutName + "”"},
        {"OpenWorkspace", {longName}, SessionBus::kErrorTooLong, tooLong},
        {"OpenFolder", {longName}, SessionBus::kErrorTooLong, tooLong},
        {"StartFocusSession", {longName, 25}, SessionBus::kErrorTooLong, tooLong},
        {"SetFocusFilter",
         {QStringList{"Tools"}, QStringList{"Writing", QString(4097, QLatin1Char('w'))}, QString()},
         SessionBus::kErrorTooLong,
         tooLong},
        {"Ask", {QString(2049, QChar(0xE9)), false}, SessionBus::kErrorTooLong, tooLong},
        // Texts within the limit each, but more than sixteen of the longest
        // in one call.
        {"SetFocusFilter",
         {QStringList(17, QString(4096, QLatin1Char('f'))), QStringList{}, QString()},
         SessionBus::kErrorTooLong,
         "The texts are more than velmora takes in one call (at most 65536 bytes in all)."},
        {"Workspaces", {longName}, SessionBus::kErrorTooLong, tooLong},
        {"Folders", {longName}, SessionBus::kErrorTooLong, tooLong},
    };
    // The limits count UTF-8 bytes, not characters. U+00E9 takes two, so 2049 of them make 4098
    // bytes and are refused. Seventeen texts of 4096 bytes each pass on their own but add up to
    // 69632, above the 65536 allowed in one call.
    for (const auto& row : rows) {
        const QDBusMessage reply = f.intent(QString::fromUtf8(row.method), row.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << row.method;
        // The name is what a program can branch on, the message is what a person reads, so both
        // are fixed here.
        EXPECT_EQ(reply.errorName(), row.error) << row.method;
        EXPECT_EQ(reply.errorMessage(), row.message) << row.method;
    }
    EXPECT_FALSE(f.m.activeWorkspace());
    EXPECT_FALSE(f.m.focusFilter());

    // The desktop's search takes the same limit.
    const QList<std::pair<QDBusMessage, const char*>> searches = {
        {f.gnome("GetInitialResultSet", {QStringList{longName}}), "GetInitialResultSet"},
        {f.gnome("LaunchSearch", {QStringList{"mail", longName}, 0u}), "LaunchSearch"},
        {f.krunner("Match", {longName}), "Match"},
    };
    // The calls were made while the list was being built. In LaunchSearch the first term is short
    // and only the second too long, which is enough to refuse the search as a whole.
    for (const auto& [reply, method] : searches)
        EXPECT_EQ(reply.errorName(), SessionBus::kErrorTooLong) << method;
    // A refused LaunchSearch must stop before it brings up the launcher.
    EXPECT_FALSE(LauncherController::shared().isShown());

    // A request of 4096 bytes is still planned.
    const QDBusMessage asked = f.intent("Ask", {QString(2048, QChar(0xE9)), false});
    // 2048 characters of two bytes each are exactly 4096 bytes, so the limit itself is still
    // accepted.
    EXPECT_TRUE(isReply(asked)) << asked.errorMessage().toStdString();
}

// Three calls in a row, each replacing the filter the one before had set: by folders and a
// workspace, by a single workspace, and finally by nothing.
TEST(SessionBusTest, TheFocusFilterIsSetByNameAndClearedWithNothing) {
    START_BUS(f);
    ASSERT_TRUE(isReply(f.intent(
        "SetFocusFilter", {QStringList{"Media", "tools"}, QStringList{"Writing"}, QString()})));
    ASSERT_TRUE(f.m.focusFilter());
    // The ids are stored in the order of the call, Media before Tools, and "tools" is found in
    // spite of its case.
    EXPECT_EQ(f.m.focusFilter()->folders, QList<QUuid>({f.media.id, f.tools.id}));
    EXPECT_EQ(f.m.focusFilter()->workspaces, QList<QUuid>({f.writing.id}));
    EXPECT_FALSE(f.m.focusFilter()->onlyWorkspace);
    // The grid now shows the two folders and the Writing workspace's app.
    Board shown;
    // Put into a board only so that topLevel() can list the tiles by name. They keep the board's
    // order, Tools before Media, although the call named Media first.
    shown.tiles = f.m.visibleTiles();
    EXPECT_EQ(topLevel(shown), QStringList({"mail", "folder:Tools", "folder:Media"}));

    ASSERT_TRUE(isReply(
        f.intent("SetFocusFilter", {QStringList{}, QStringList{}, QStringLiteral("Coding")})));
    // The second call mentions no folders and leaves only the Coding workspace in force.
    EXPECT_EQ(f.m.focusFilter()->onlyWorkspace, f.coding.id);

    // Three empty arguments remove the filter altogether. They do not stand for a filter that lets
    // nothing through.
    ASSERT_TRUE(isReply(f.intent("SetFocusFilter", {QStringList{}, QStringList{}, QString()})));
    EXPECT_FALSE(f.m.focusFilter());
}

// The calls follow a search as the shell makes it: find ids, narrow them, fetch what to display,
// then activate one. The ids are the only link between the steps.
TEST(SessionBusTest, GnomeShellFindsShowsAndOpensIndexedWorkspacesAndFolders) {
    START_BUS(f);
    // The prefix says what kind of thing the UUID belongs to, so activating a result needs nothing
    // but its id.
    const QString writingId = QStringLiteral("workspace:") + uuidText(f.writing.id);
    const QString toolsId = QStringLiteral("folder:") + uuidText(f.tools.id);

    const QDBusMessage initial = f.gnome("GetInitialResultSet", {QStringList{"writ"}});
    ASSERT_TRUE(isReply(initial));
    EXPECT_EQ(first<QStringList>(initial), QStringList{writingId});

    // "velmora" is a keyword of every record; a second word narrows.
    const QStringList all =
        first<QStringList>(f.gnome("GetInitialResultSet", {QStringList{"vel"}}));
    // Two workspaces and two folders.
    EXPECT_EQ(all.size(), 4);
    // The earlier results are passed back in and every word has to match: all four records match
    // "vel", but only Tools has a word beginning with "too".
    const QDBusMessage sub = f.gnome("GetSubsearchResultSet", {all, QStringList{"vel", "too"}});
    ASSERT_TRUE(isReply(sub));
    EXPECT_EQ(first<QStringList>(sub), QStringList{toolsId});

    // An id that is not in the index is left out without an error, so three ids give two answers.
    // The rest keep the order of the request, which is why Tools is first and Writing second
    // below.
    const QDBusMessage metas = f.gnome(
        "GetResultMetas", {QStringList{toolsId, QStringLiteral("workspace:unknown"), writingId}});
    ASSERT_TRUE(isReply(metas));
    EXPECT_EQ(metas.signature(), QStringLiteral("aa{sv}"));
    const auto list = first<QList<QVariantMap>>(metas);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].value("id").toString(), toolsId);
    EXPECT_EQ(list[0].value("name").toString(), QStringLiteral("Tools"));
    // The count comes from the three apps a, b and c in the folder. A workspace's description has
    // no count.
    EXPECT_EQ(list[0].value("description").toString(), QStringLiteral("velmora folder · 3 apps"));
    EXPECT_EQ(list[0].value("gicon").toString(), QStringLiteral("folder"));
    EXPECT_EQ(list[1].value("name").toString(), QStringLiteral("Writing"));
    EXPECT_EQ(list[1].value("description").toString(), QStringLiteral("velmora workspace"));

    // The last argument is a timestamp, an unsigned 32-bit value in this interface. D-Bus matches
    // types strictly, so the suffix on 0u is needed: a plain 0 would be sent as a signed integer.
    ASSERT_TRUE(isReply(f.gnome("ActivateResult", {writingId, QStringList{"writ"}, 0u})));
    EXPECT_EQ(f.m.activeWorkspace(), f.writing.id);

    // Nothing is opened directly here. The terms are joined by a space and become the launcher's
    // query, so the search goes on inside the app.
    ASSERT_TRUE(isReply(f.gnome("LaunchSearch", {QStringList{"mail", "app"}, 0u})));
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(LauncherController::shared().state().query(), QStringLiteral("mail app"));
}

TEST(SessionBusTest, KRunnerMatchesAndRuns) {
    START_BUS(f);
    // The query is the folder's whole name apart from case, which makes it an exact match with the
    // full relevance of 1.0.
    const QDBusMessage matched = f.krunner("Match", {QStringLiteral("tools")});
    ASSERT_TRUE(isReply(matched));
    // An array of structs: id, text and icon name as strings, the match type as an integer, the
    // relevance as a double, then a map of properties. RunnerMatch has to marshal its fields in
    // just this order.
    EXPECT_EQ(matched.signature(), QStringLiteral("a(sssida{sv})"));
    const auto matches = first<QList<RunnerMatch>>(matched);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].id, QStringLiteral("folder:") + uuidText(f.tools.id));
    EXPECT_EQ(matches[0].text, QStringLiteral("Tools"));
    EXPECT_EQ(matches[0].iconName, QStringLiteral("folder"));
    EXPECT_EQ(matches[0].type, KRunnerAdaptor::kExactMatch);
    EXPECT_DOUBLE_EQ(matches[0].relevance, 1.0);
    EXPECT_EQ(matches[0].properties.value("subtext").toString(),
              QStringLiteral("velmora folder · 3 apps"));

    // Ranked: a name that begins with the word before a match found only
    // through a keyword ("workspace").
    const auto ranked = first<QList<RunnerMatch>>(f.krunner("Match", {QStringLiteral("w")}));
    // Both workspaces match "w", Writing by its name and Coding by the keyword. Neither folder has
    // a word that begins with it.
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked[0].text, QStringLiteral("Writing"));
    EXPECT_EQ(ranked[1].text, QStringLiteral("Coding"));
    EXPECT_GT(ranked[0].relevance, ranked[1].relevance);
    EXPECT_EQ(ranked[1].type, KRunnerAdaptor::kPossibleMatch);
    // A query of blanks has no words to look for and gives no matches, rather than matching every
    // record.
    EXPECT_TRUE(first<QList<RunnerMatch>>(f.krunner("Match", {QStringLiteral("   ")})).isEmpty());
    // No extra actions are offered, so Run is called below with an empty action.
    EXPECT_TRUE(first<QList<RunnerAction>>(f.krunner("Actions")).isEmpty());

    // The id from Match is passed back unchanged. Running a folder shows the launcher with that
    // folder open, while running a workspace makes it the active one.
    ASSERT_TRUE(isReply(f.krunner("Run", {matches[0].id, QString()})));
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(LauncherController::shared().state().openFolder(), f.tools.id);
    ASSERT_TRUE(isReply(
        f.krunner("Run", {QStringLiteral("workspace:") + uuidText(f.coding.id), QString()})));
    EXPECT_EQ(f.m.activeWorkspace(), f.coding.id);
}

TEST(SessionBusTest, ASecondServerCannotTakeTheName) {
    START_BUS(f);
    // A second connection to the same bus, so the bus itself has to settle who owns the name.
    // Asking again on the app's own connection would not be a conflict.
    SessionBus second(f.bus->connect(QStringLiteral("second")));
    QString error;
    EXPECT_FALSE(second.serve(&error));
    // The name appears in the error, so that a user can see what was already taken.
    EXPECT_TRUE(error.contains(QStringLiteral("com.zorvane.velmora"))) << error.toStdString();
    // The first still answers.
    EXPECT_TRUE(isReply(f.intent("CloseWorkspace")));
}

// The path runs from the installed script through gdbus and the private bus to the app, and back
// as an exit code and text. It covers the quoting of names on that way, which direct calls do not.
TEST(SessionBusTest, TheCommandLineSwitchesTheFocusFilter) {
    // Looked up before the bus is started, so a machine without these tools skips the test instead
    // of failing it.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")) ||
        QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        GTEST_SKIP() << "python3 or gdbus is not installed";
    START_BUS(f);
    // Fatal, since run() starts the script that this puts in place.
    ASSERT_TRUE(CommandLineTool::install(nullptr));
    const auto run = [&f](const QStringList& arguments) {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the inherited address. Without it the script would talk to the desktop's real
        // session bus, and could change the filter of an app running there.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), f.bus->address());
        script.setProcessEnvironment(env);
        // Error text may come on either channel. Merged, it can be searched as one string and
        // printed whole when a check fails.
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(CommandLineTool::cliPath(), QStringList{"focus-filter"} + arguments);
        // The app answers on this thread: keep its event loop running.
        test::waitUntil([&] { return script.state() == QProcess::NotRunning; });
        // Read only once the process has ended: the exit code has no meaning before that, and the
        // output could still be incomplete.
        return std::pair{script.exitCode(), QString::fromUtf8(script.readAll())};
    };

    // One option for each argument of SetFocusFilter. The app is then checked directly, so an exit
    // code of 0 alone does not pass.
    const auto set = run({"--folder", "Tools", "--workspace", "Writing", "--only", "Coding"});
    EXPECT_EQ(set.first, 0) << set.second.toStdString();
    ASSERT_TRUE(f.m.focusFilter());
    EXPECT_EQ(f.m.focusFilter()->folders, QList<QUuid>{f.tools.id});
    EXPECT_EQ(f.m.focusFilter()->onlyWorkspace, f.coding.id);

    // A name the app does not know is reported and changes nothing.
    const auto wrong = run({"--workspace", "Dra\"wing's"});
    // The name holds a double and a single quote, so it comes back intact only if it was quoted
    // correctly on the way to gdbus.
    EXPECT_NE(wrong.first, 0);
    EXPECT_TRUE(wrong.second.contains(QStringLiteral("No workspace named “Dra\"wing's”")))
        << wrong.second.toStdString();
    // The app's own error name: gdbus adds no hint about the arguments' types.
    EXPECT_TRUE(wrong.second.contains(SessionBus::kErrorNotFound)) << wrong.second.toStdString();
    EXPECT_FALSE(wrong.second.contains(QStringLiteral("introspection")))
        << wrong.second.toStdString();
    // The filter of the first run is still in force, since the refused call did not touch it.
    EXPECT_EQ(f.m.focusFilter()->onlyWorkspace, f.coding.id);

    // With no options all three arguments are empty, which the app takes as clearing the filter.
    const auto cleared = run({});
    EXPECT_EQ(cleared.first, 0) << cleared.second.toStdString();
    EXPECT_FALSE(f.m.focusFilter());
}

} // namespace
} // namespace velmora
