// The check for newer versions of the user's other apps: bundles against
// their update feeds, packaged apps through the package service, Homebrew's
// casks; every outside service is a fake that answers when the test says.

#include "system/AppUpdateCheck.h"

#include "core/updates/AppUpdates.h"
#include "platform/PackageUpdates.h"
#include "platform/ProcessRunner.h"
#include "support/FakeServices.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace velmora {
namespace {

using namespace velmora::test;
using Row = AppUpdateCheck::Row;
using Via = AppUpdateCheck::Via;

/// Holds every request until the test answers it.
class HeldHttp : public Http {
public:
    // A request together with the callback that must be called to finish it; `answerOne` moves it
    // out, so each callback is called at most once.
    struct Pending {
        Request request;
        Completion done;
    };
    std::vector<Pending> pending;
    QStringList asked;
    int mostAtOnce = 0;

    void send(const Request& request, Completion done) override {
        asked.append(request.url.toString());
        pending.push_back({request, std::move(done)});
        // Peak number of requests held together, counted with the new one included. An answered
        // request has left the list before its callback runs, so a follow-up sent from that
        // callback takes its place: 4 held, 3 after the removal, 4 again.
        mostAtOnce = std::max(mostAtOnce, int(pending.size()));
    }
    /// Answers the oldest held request.
    void answerOne(int status, const QByteArray& body) {
        // Taken out of the list before the callback runs: the callback may call `send()`, which
        // appends to `pending` and could move the elements a reference points to.
        Pending next = std::move(pending.front());
        pending.erase(pending.begin());
        next.done(status, body);
    }
    /// Answers every request now held and those they lead to, by address.
    void answerAll(const std::map<QString, QByteArray>& bodies) {
        // The list is read afresh on each turn because answering can add requests. An address
        // without an entry in `bodies` is answered with status -1 and no body, which is how the
        // tests play a failed request.
        while (!pending.empty()) {
            const QString url = pending.front().request.url.toString();
            const auto it = bodies.find(url);
            if (it == bodies.end())
                answerOne(-1, {});
            else
                answerOne(200, it->second);
        }
    }
};

/// `brew` where the test says, with the answer the test gives.
class ScriptedRunner : public ProcessRunner {
public:
    // No value means that `find("brew")` finds nothing; other program names are not found in
    // either case.
    std::optional<QString> brew;
    Result answer;
    std::vector<Request> runs;

    std::optional<QString> find(const QString& name) const override {
        return name == QLatin1String("brew") ? brew : std::nullopt;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    void run(const Request& request, Done done) override {
        runs.push_back(request);
        // The answer goes through the event queue, so `done` runs after `run()` has returned and
        // needs a turning event loop, which `waitUntil` provides. `answer` is copied now, so a
        // later change by the test does not reach a run already under way.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), answer = answer] { done(answer); }, Qt::QueuedConnection);
    }
};

// The smallest feed these tests need: one item whose short version string is `version`.
QByteArray appcast(const QString& version) {
    return QStringLiteral(
               R"(<?xml version="1.0"?><rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item><sparkle:shortVersionString>%1</sparkle:shortVersionString></item></channel></rss>)")
        .arg(version)
        .toUtf8();
}

// Wires one check to fake HTTP, process and package services. Member order matters: the three
// scopes are built before `check` and destroyed after it, so the fakes are in place for its whole
// life, and the model comes before the catalog reference that `check` is given.
class AppUpdateCheckTest : public ::testing::Test {
protected:
    /// A bundle in "/Applications" (or `folder` under the system root) with
    /// these Info.plist keys, added to the model's apps.
    void bundle(const QString& name, const QString& id, const QVariantMap& keys,
                const QString& folder = QStringLiteral("/Applications")) {
        FixtureApp app = fixtureApp(name, id);
        app.extra = keys;
        const QString path = writeBundle(f.home.systemRoot() + folder, app);
        apps.insert(id, {id, name, path});
        // The model gets the whole map each time, so apps added by earlier calls stay, and a
        // repeated id replaces its former entry.
        f.model().setApps(apps);
    }
    // Registers an app by its path alone and writes no file there, so the path serves purely as
    // data to match against.
    void entry(const QString& name, const QString& id, const QString& path) {
        apps.insert(id, {id, name, path});
        f.model().setApps(apps);
    }
    static QVariantMap feed(const QString& url, const QVariant& version = QStringLiteral("1.0")) {
        QVariantMap keys{{QStringLiteral("SUFeedURL"), url}};
        // An invalid QVariant leaves the version key out altogether, which differs from an empty
        // version string.
        if (version.isValid())
            keys.insert(QStringLiteral("CFBundleShortVersionString"), version);
        return keys;
    }
    /// Runs a check with every feed answered from `bodies`.
    void run(const std::map<QString, QByteArray>& bodies = {}) {
        check.start();
        // Requests are answered inside the polled condition because some are sent only after
        // earlier ones finish, while brew's answer arrives through the event loop between polls. A
        // timeout returns from this helper with a fatal failure recorded; the calling test itself
        // runs on.
        ASSERT_TRUE(waitUntil([&] {
            http->answerAll(bodies);
            return !check.checking();
        }));
    }

    ModelFixture f;
    AppModel& model = f.makeModel();
    QHash<QString, InstalledApp> apps;
    std::shared_ptr<HeldHttp> http = std::make_shared<HeldHttp>();
    std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();
    std::shared_ptr<ScriptedPackages> packages = std::make_shared<ScriptedPackages>();
    PlatformScope<Http> httpScope{http};
    PlatformScope<ProcessRunner> runnerScope{runner};
    PlatformScope<PackageUpdates> packagesScope{packages};
    AppUpdateCheck check{model.catalog()};
};

// Eight bundles lead to five requests: the plain http address, the number in place of an address
// and the app in the system folder are left out. Of the five asked, two give rows.
TEST_F(AppUpdateCheckTest, OnlySecureFeedsOutsideTheSystemFolderAreAskedAndNewerVersionsListed) {
    bundle(QStringLiteral("Newer"), QStringLiteral("com.a.newer"),
           feed(QStringLiteral("https://a.example/newer.xml")));
    // The feed answers "1.0.0" against the installed "1.0"; the trailing zero must not count as
    // newer.
    bundle(QStringLiteral("Same"), QStringLiteral("com.a.same"),
           feed(QStringLiteral("https://a.example/same.xml")));
    // Installed 3.0 against an offered 2.9, so a feed that lags behind gives no row.
    bundle(QStringLiteral("Older"), QStringLiteral("com.a.older"),
           feed(QStringLiteral("https://a.example/older.xml"), QStringLiteral("3.0")));
    // No version of its own: any version above zero is newer.
    bundle(QStringLiteral("Unversioned"), QStringLiteral("com.a.unversioned"),
           feed(QStringLiteral("https://a.example/unversioned.xml"), QVariant()));
    bundle(QStringLiteral("Plain"), QStringLiteral("com.a.plain"),
           feed(QStringLiteral("http://a.example/plain.xml")));
    bundle(QStringLiteral("Number"), QStringLiteral("com.a.number"),
           {{QStringLiteral("SUFeedURL"), 42}});
    bundle(QStringLiteral("System"), QStringLiteral("com.a.system"),
           feed(QStringLiteral("https://a.example/system.xml")),
           QStringLiteral("/System/Applications"));
    // Its address has no body below, so the request fails: it is asked, gives no row and does not
    // keep the check from finishing.
    bundle(QStringLiteral("Unreachable"), QStringLiteral("com.a.unreachable"),
           feed(QStringLiteral("https://a.example/unreachable.xml")));

    run({{QStringLiteral("https://a.example/newer.xml"), appcast(QStringLiteral("2.0"))},
         {QStringLiteral("https://a.example/same.xml"), appcast(QStringLiteral("1.0.0"))},
         {QStringLiteral("https://a.example/older.xml"), appcast(QStringLiteral("2.9"))},
         {QStringLiteral("https://a.example/unversioned.xml"), appcast(QStringLiteral("0.1"))}});

    // The apps are kept in a QHash, which has no fixed order, so the addresses are sorted before
    // the comparison.
    QStringList asked = http->asked;
    asked.sort();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("https://a.example/newer.xml"),
                                  QStringLiteral("https://a.example/older.xml"),
                                  QStringLiteral("https://a.example/same.xml"),
                                  QStringLiteral("https://a.example/unreachable.xml"),
                                  QStringLiteral("https://a.example/unversioned.xml")}));
    EXPECT_EQ(check.found(),
              (std::vector<Row>{{QStringLiteral("Newer"), QStringLiteral("com.a.newer"),
                                 QStringLiteral("1.0"), QStringLiteral("2.0"), Via::feed},
                                {QStringLiteral("Unversioned"), QStringLiteral("com.a.unversioned"),
                                 QString(), QStringLiteral("0.1"), Via::feed}}));
    EXPECT_TRUE(check.checked());
    // Feeds are read with a time limit and a bound on the body.
    EXPECT_EQ(AppUpdateCheck::kFeedTimeoutMs, 10000);
}

TEST_F(AppUpdateCheckTest, AtMostFourFeedsAreAskedAtOnceAndEveryOneIsAskedInTheEnd) {
    // Nine feeds are more than two full rounds of four, so the limit is tested while requests are
    // still waiting for a place.
    for (int i = 0; i < 9; ++i)
        bundle(QStringLiteral("App %1").arg(i), QStringLiteral("com.b.app%1").arg(i),
               feed(QStringLiteral("https://b.example/%1.xml").arg(i)));
    check.start();
    // No event loop has run since `start()`, so the first four requests must have been sent from
    // within that call.
    EXPECT_EQ(http->pending.size(), 4u);
    for (const auto& held : http->pending)
        EXPECT_EQ(held.request.maxBodyBytes, AppUpdates::kMaxAppcastBytes);
    // A failed request makes room for the next one.
    http->answerOne(-1, {});
    // The next request goes out from within the failed one's callback: 4 held, less 1, plus 1 is 4
    // again, and 5 have been asked in total.
    EXPECT_EQ(http->pending.size(), 4u);
    EXPECT_EQ(http->asked.size(), 5);
    ASSERT_TRUE(waitUntil([&] {
        // One answer per poll, so the places free up one at a time and `mostAtOnce` would show any
        // overshoot.
        if (!http->pending.empty())
            http->answerOne(200, appcast(QStringLiteral("9")));
        return !check.checking();
    }));
    EXPECT_EQ(http->asked.size(), 9);
    EXPECT_EQ(http->mostAtOnce, 4);
    // Nine asked, less the one that failed; the other eight offer 9 against the installed 1.0.
    EXPECT_EQ(check.found().size(), 8u);
}

TEST_F(AppUpdateCheckTest, HomebrewRowsComeOnlyFromAWholeValidAnswer) {
    // The casks are listed out of name order, and "alpha" has no installed version, so the
    // expected rows also show the sorting and an empty current version.
    const QByteArray valid =
        R"({"formulae":[],"casks":[{"name":"zed","installed_versions":["1.0"],"current_version":"1.2"},)"
        R"({"name":"alpha","installed_versions":[],"current_version":"3"}]})";
    using Ending = ProcessRunner::Result::Ending;
    struct Case {
        const char* name;
        std::optional<QString> brew;
        ProcessRunner::Result answer;
        std::vector<Row> rows;
    };
    // The valid case exits with 1 and still gives rows, so the exit status alone must not discard
    // an answer. The case without brew holds a valid answer too, which shows that its empty result
    // comes from the program not being found.
    const std::vector<Case> cases = {
        {"valid",
         QStringLiteral("/home/u/.linuxbrew/bin/brew"),
         {Ending::exited, 1, valid},
         {{QStringLiteral("alpha"), QStringLiteral("alpha"), QString(), QStringLiteral("3"),
           Via::homebrew},
          {QStringLiteral("zed"), QStringLiteral("zed"), QStringLiteral("1.0"),
           QStringLiteral("1.2"), Via::homebrew}}},
        {"invalid JSON", QStringLiteral("/usr/bin/brew"), {Ending::exited, 0, "{not json"}, {}},
        {"not on the PATH", std::nullopt, {Ending::exited, 0, valid}, {}},
        {"hanging, then killed", QStringLiteral("/usr/bin/brew"), {Ending::timedOut, -1, {}}, {}},
        {"printing too much", QStringLiteral("/usr/bin/brew"), {Ending::tooMuchOutput, -1, {}}, {}},
    };
    // One check object serves all the cases, with the valid one first, so the empty results after
    // it also prove that rows from an earlier run do not linger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner->brew = c.brew;
        runner->answer = c.answer;
        runner->runs.clear();
        run();
        EXPECT_EQ(check.found(), c.rows);
        EXPECT_FALSE(check.checking());
        // Without brew on the PATH no process may be started at all.
        ASSERT_EQ(runner->runs.size(), c.brew ? 1u : 0u);
        if (c.brew) {
            EXPECT_EQ(runner->runs[0].program, *c.brew);
            EXPECT_EQ(runner->runs[0].arguments, AppUpdateCheck::brewArguments());
            EXPECT_EQ(runner->runs[0].timeoutMs, 60000);
        }
    }
}

// The link between an app and a package is the entry file's path in the package's file list.
// "Viewer" is in no package and "libfoo" owns no app's entry, so neither gives a row.
TEST_F(AppUpdateCheckTest, PackagedAppsAreMatchedByTheirEntryFileOrLeftOutWithoutTheService) {
    entry(QStringLiteral("Editor"), QStringLiteral("editor"),
          QStringLiteral("/usr/share/applications/editor.desktop"));
    entry(QStringLiteral("Viewer"), QStringLiteral("viewer"),
          QStringLiteral("/usr/share/applications/viewer.desktop"));
    packages->answer = std::vector<PackageUpdates::Update>{
        {QStringLiteral("editor-pkg"),
         QStringLiteral("1:2.3-1"),
         QStringLiteral("1:2.4-1"),
         {QStringLiteral("/usr/bin/editor"),
          QStringLiteral("/usr/share/applications/editor.desktop")},
         QStringLiteral("editor-pkg;1:2.4-1;amd64;main")},
        {QStringLiteral("libfoo"),
         QStringLiteral("1"),
         QStringLiteral("2"),
         {QStringLiteral("/usr/lib/libfoo.so.1")},
         QStringLiteral("libfoo;2;amd64;main")}};
    run();
    EXPECT_EQ(packages->asked, 1);
    EXPECT_EQ(check.packages(), AppUpdateCheck::Packages::answered);
    // The row shows the app's name and id, but also carries the package's name and full package
    // id, which a later update needs.
    EXPECT_EQ(check.found(),
              (std::vector<Row>{{QStringLiteral("Editor"), QStringLiteral("editor"),
                                 QStringLiteral("1:2.3-1"), QStringLiteral("1:2.4-1"),
                                 Via::packages, QStringLiteral("editor-pkg"),
                                 QStringLiteral("editor-pkg;1:2.4-1;amd64;main")}}));

    // No value at all stands for a service that cannot answer, as opposed to an empty list of
    // updates. The Editor row from the run before must go as well.
    packages->answer.reset();
    run();
    EXPECT_EQ(check.packages(), AppUpdateCheck::Packages::unavailable);
    EXPECT_TRUE(check.found().empty());
}

// A packaged app's row is updated through the package service: the row
// goes once the newer version is in, and a refusal says why in a toast.
TEST_F(AppUpdateCheckTest, APackageRowIsUpdatedThroughThePackageService) {
    entry(QStringLiteral("Editor"), QStringLiteral("editor"),
          QStringLiteral("/usr/share/applications/editor.desktop"));
    packages->answer = std::vector<PackageUpdates::Update>{
        {QStringLiteral("editor-pkg"),
         QStringLiteral("2.3"),
         QStringLiteral("2.4"),
         {QStringLiteral("/usr/share/applications/editor.desktop")},
         QStringLiteral("editor-pkg;2.4;amd64;main")}};
    // `error` has three states: text is a refusal with a reason, a null string is a refusal
    // without one, and no value is success.
    struct Case {
        const char* name;
        std::optional<QString> error;
        const char* toast;
        bool rowStays;
    };
    for (const Case& c : {
             // The line break in the reason becomes a space, so the toast stays on one line.
             // Without a reason, the colon is dropped too.
             Case{"refused with the service's reason", QStringLiteral("Not authorized\nby polkit"),
                  "Couldn't update Editor: Not authorized by polkit", true},
             Case{"refused without a reason", QString(), "Couldn't update Editor", true},
             Case{"installed", std::nullopt, "Updated Editor to 2.4", false},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new check, which builds the row again from the unchanged package
        // answer.
        run();
        ASSERT_EQ(check.found().size(), 1u);
        packages->updateError = c.error;
        packages->updated.clear();
        // Cleared so that a toast left by the case before cannot satisfy this one.
        ModelFixture::clearToast();
        // A copy, because a successful update removes the row from `found()` while it is still
        // used here.
        const Row row = check.found().front();
        check.update(row);
        EXPECT_TRUE(check.updating(QStringLiteral("editor")));
        check.update(row); // asked once while under way
        ASSERT_TRUE(waitUntil([&] { return !check.updating(QStringLiteral("editor")); }));
        // Exactly one id although `update` was called twice, and it is the full package id, not
        // the package's name.
        EXPECT_EQ(packages->updated, QStringList{QStringLiteral("editor-pkg;2.4;amd64;main")});
        EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8(c.toast));
        EXPECT_EQ(check.found().size(), c.rowStays ? 1u : 0u);
    }
}

// No app is registered and brew is not found, so there is nothing to ask; the check must still end
// as done, with the package state `notAsked` rather than `unavailable`.
TEST_F(AppUpdateCheckTest, WithoutPackagedAppsThePackageServiceIsNotAsked) {
    run();
    EXPECT_EQ(packages->asked, 0);
    EXPECT_EQ(check.packages(), AppUpdateCheck::Packages::notAsked);
    EXPECT_TRUE(check.checked());
    EXPECT_TRUE(check.found().empty());
}

TEST(AppUpdateCheckSortTest, RowsAreInTheLocalizedStandardOrderAndEqualNamesKeepTheirOrder) {
    std::vector<Row> rows;
    // The ids tell the rows apart after sorting. Digits compare as numbers and case is ignored, so
    // "App 1", "app 2", "App 10" come out as c, b, a; the two "Zed" rows must keep feed before
    // cask, which needs a stable sort.
    for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
             {"App 10", "a"}, {"app 2", "b"}, {"Zed", "feed"}, {"App 1", "c"}, {"Zed", "cask"}})
        rows.push_back(
            {QString::fromUtf8(name), QString::fromUtf8(id), QString(), QString(), Via::feed});
    AppUpdateCheck::sort(rows);
    QStringList ids;
    for (const Row& row : rows)
        ids.append(row.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a"),
                                QStringLiteral("feed"), QStringLiteral("cask")}));
}

TEST(AppUpdateCheckBrewCommandTest, TokensOutsideTheSafeSetAreShellQuoted) {
    // Letters, digits and the characters - _ @ . + in the second case pass unquoted; a space,
    // semicolon or dollar sign puts the whole token in single quotes. A quote inside closes the
    // string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'. An empty token
    // becomes '' so that it remains an argument.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("firefox"), QStringLiteral("brew upgrade --cask firefox")},
        {QStringLiteral("font-fira_code@2.0+x"),
         QStringLiteral("brew upgrade --cask font-fira_code@2.0+x")},
        {QStringLiteral("a b"), QStringLiteral("brew upgrade --cask 'a b'")},
        {QStringLiteral("x;rm -rf ~"), QStringLiteral("brew upgrade --cask 'x;rm -rf ~'")},
        {QStringLiteral("it's"), QStringLiteral("brew upgrade --cask 'it'\\''s'")},
        {QStringLiteral("$(id)"), QStringLiteral("brew upgrade --cask '$(id)'")},
        {QString(), QStringLiteral("brew upgrade --cask ''")},
    };
    for (const auto& [token, command] : cases)
        EXPECT_EQ(AppUpdateCheck::brewCommand(token), command) << token.toStdString();
}

} // namespace
} // namespace velmora
