// The own update check against a manifest served by a scripted loopback
// server, with alerts answered in advance.

#include "system/Updater.h"

#include "core/host/InfoList.h"
#include "platform/local/LocalHttp.h"
#include "support/FakeFileFinder.h"
#include "support/ModelFixture.h"
#include "support/ScriptedServer.h"
#include "support/Wait.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Request = ScriptedServer::Request;

// Stands in for the program's own version entry. Every other key gives an invalid value, and a
// test can set the version itself to an invalid value to act as if the entry were absent.
class FixedVersion : public InfoList {
public:
    QVariant version = QStringLiteral("2.0");
    QVariant value(const QString& key) const override {
        return key == QLatin1String("CFBundleShortVersionString") ? version : QVariant();
    }
};

// Builds the smallest manifest the updater accepts: "latest" names an entry under "files", and
// that entry holds the version. The quotes around the version sit at the end of the first literal
// and the start of the second, so manifest("2.1") yields "version":"2.1".
QByteArray manifest(const QByteArray& version) {
    return R"({"latest":"linux","files":{"linux":{"version":")" + version + R"("}}})";
}

class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest() {
        f.makeModel();
        serve(manifest("2.1"));
        updater.setSite(server.base());
    }
    /// Answers every manifest request with `body` and `status`.
    void serve(const QByteArray& body, int status = 200) {
        // The handler runs later, when a request arrives, so it holds copies of the status and
        // body. Calling serve() again replaces the answer for the requests that follow.
        server.on("/downloads/manifest.json",
                  [=](Request& r) { ScriptedServer::answer(r, status, body); });
    }
    /// Runs one check to its end.
    void check(bool userAsked) {
        updater.check(userAsked);
        // The check ends in the event loop, so this waits for it. An ASSERT in a helper leaves
        // only the helper; the calling test carries on.
        ASSERT_TRUE(velmora::test::waitUntil([&] { return !updater.checking(); }));
    }
    // Joins plain alerts and questions with buttons into one list, alerts first, so a test can say
    // that nothing at all was shown.
    QStringList alerts() const {
        QStringList messages;
        for (const auto& a : f.dialogs->alerts)
            messages.append(a.message);
        for (const auto& c : f.dialogs->choices)
            messages.append(c.message);
        return messages;
    }
    void forget() {
        f.dialogs->alerts.clear();
        f.dialogs->choices.clear();
    }

    ModelFixture f;
    std::shared_ptr<FixedVersion> info = std::make_shared<FixedVersion>();
    PlatformScope<InfoList> infoScope{info};
    // Requests go over a real local connection to the scripted server, so status codes, dropped
    // connections and large bodies pass through the actual HTTP code.
    PlatformScope<Http> httpScope{std::make_shared<LocalHttp>()};
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    PlatformScope<UrlOpener> openerScope{opener};
    ScriptedServer server;
    // Declared after the scopes, so the version, HTTP and URL services are in place when the
    // shared updater is asked for.
    Updater& updater = Updater::shared();
};

TEST_F(UpdaterTest, TheOfferAndItsButtons) {
    const struct Row {
        const char* name;
        std::optional<int> answer;
        QString opened; // empty: the site itself
        bool putOff;
    } rows[] = {
        {"Download", 0, "/download", false},
        {"What's new", 1, "", false},
        {"Later", 2, {}, true},
        {"closed", std::nullopt, {}, true},
    };
    for (const Row& row : rows) {
        // An answer is the position of the button in the list: 0 is Download, 1 is What's new, 2
        // is Later. No value means that the dialog was closed without a choice.
        f.dialogs->choiceAnswers = {row.answer};
        opener->opened.clear();
        // The rows share one store. Without this a version put off by an earlier row would silence
        // the automatic check of the next.
        f.defaults->remove(Updater::dismissedKey());
        forget();
        check(false);
        ASSERT_EQ(f.dialogs->choices.size(), 1) << row.name;
        const auto& offer = f.dialogs->choices.constFirst();
        EXPECT_EQ(offer.message, QStringLiteral("velmora 2.1 is available")) << row.name;
        EXPECT_TRUE(offer.informative.startsWith(QStringLiteral("You have 2.0. Download")))
            << row.name;
        EXPECT_EQ(offer.buttons, QStringList({"Download", "What's new", "Later"})) << row.name;
        EXPECT_EQ(updater.latest(), QStringLiteral("2.1"));
        EXPECT_EQ(updater.offered(), QStringLiteral("2.1"));
        if (row.putOff) {
            EXPECT_TRUE(opener->opened.isEmpty()) << row.name;
        } else {
            ASSERT_EQ(opener->opened.size(), 1) << row.name;
            // An empty path stands for the site's own address; "/download" is resolved against it.
            // Rows that put the offer off do not get here.
            EXPECT_EQ(opener->opened.constFirst(), row.opened.isEmpty()
                                                       ? server.base()
                                                       : server.base().resolved(QUrl(row.opened)))
                << row.name;
        }
        // Only Later and closing remember the version. Download and What's new leave the key
        // empty, so the next automatic check offers it again.
        EXPECT_EQ(f.defaults->value(Updater::dismissedKey()).toString(),
                  row.putOff ? QStringLiteral("2.1") : QString())
            << row.name;
    }
}

// Traces one put-off version: the first automatic check offers 2.1 and the answer Later stores it,
// the second stays silent, a check the user asks for shows it anyway, and 2.2 is offered
// automatically because it is not the stored one.
TEST_F(UpdaterTest, APutOffVersionIsOfferedOnlyWhenAskedOrWhenANewerComes) {
    f.dialogs->choiceAnswers = {2};
    check(false);
    ASSERT_EQ(alerts().size(), 1);
    forget();
    check(false);
    EXPECT_TRUE(alerts().isEmpty());
    check(true);
    EXPECT_EQ(alerts(), QStringList{"velmora 2.1 is available"});
    forget();
    serve(manifest("2.2"));
    check(false);
    EXPECT_EQ(alerts(), QStringList{"velmora 2.2 is available"});
}

TEST_F(UpdaterTest, UpToDateAndFailuresShowOnlyWhenAsked) {
    // The 404 and 500 rows carry a valid manifest with a newer version, so nothing but the status
    // makes them fail. The oversized row is a valid manifest too, padded with 300 KiB of spaces
    // that JSON permits, so its size alone is the reason.
    const struct Row {
        const char* name;
        int status; // -1: the connection is dropped
        QByteArray body;
        QString message;
    } rows[] = {
        {"same version", 200, manifest("2.0"), "velmora is up to date"},
        {"older version", 200, manifest("1.9.9"), "velmora is up to date"},
        {"404", 404, manifest("2.1"), "Couldn't check for updates"},
        {"500", 500, manifest("2.1"), "Couldn't check for updates"},
        {"no latest", 200, R"({"files":{}})", "Couldn't check for updates"},
        {"over the size limit", 200, manifest("2.1") + QByteArray(300 * 1024, ' '),
         "Couldn't check for updates"},
        {"no answer", -1, {}, "Couldn't check for updates"},
    };
    for (const Row& row : rows) {
        // The row is captured by reference, which holds because both checks finish within this
        // pass of the loop and the next pass installs a new handler.
        server.on("/downloads/manifest.json", [&](Request& r) {
            if (row.status < 0)
                ScriptedServer::drop(r);
            else
                ScriptedServer::answer(r, row.status, row.body);
        });
        forget();
        // Each answer is fetched twice, first automatically and then as if the user had asked: the
        // same result has to be silent the first time and shown the second.
        check(false);
        EXPECT_TRUE(alerts().isEmpty()) << row.name;
        check(true);
        ASSERT_EQ(f.dialogs->alerts.size(), 1) << row.name;
        EXPECT_EQ(f.dialogs->alerts.constFirst().message, row.message) << row.name;
        // The failure text names the host alone, without the server's port, and is the same
        // whatever went wrong.
        EXPECT_EQ(f.dialogs->alerts.constFirst().informative,
                  row.message.contains(QStringLiteral("up to date"))
                      ? QStringLiteral("You have the latest version, 2.0.")
                      : QStringLiteral("The update information on 127.0.0.1 couldn't be reached. "
                                       "Try again later."))
            << row.name;
    }
}

TEST_F(UpdaterTest, OnlyHttpsOrLoopbackIsAsked) {
    for (const char* site : {"http://velmora.example", "ftp://velmora.example"}) {
        updater.setSite(QUrl(QString::fromLatin1(site)));
        forget();
        // A plain http or ftp address on another host is turned down, and the user sees the same
        // text as for a failed connection.
        check(true);
        ASSERT_EQ(f.dialogs->alerts.size(), 1) << site;
        EXPECT_EQ(f.dialogs->alerts.constFirst().informative,
                  QStringLiteral("The update information on velmora.example couldn't be "
                                 "reached. Try again later."))
            << site;
    }
    updater.setSite(QUrl());
    forget();
    // An empty address has no host to name, so the text speaks of the velmora website instead.
    check(true);
    EXPECT_TRUE(f.dialogs->alerts.constFirst().informative.contains(
        QStringLiteral("on the velmora website couldn't")));
    EXPECT_EQ(server.count("/downloads/manifest.json"), 0);

    EXPECT_TRUE(Updater::allowed(QUrl(QStringLiteral("https://velmora.example/m.json"))));
    EXPECT_TRUE(Updater::allowed(QUrl(QStringLiteral("http://127.0.0.1:8080/m.json"))));
    EXPECT_TRUE(Updater::allowed(QUrl(QStringLiteral("http://[::1]/m.json"))));
    EXPECT_TRUE(Updater::allowed(QUrl(QStringLiteral("http://localhost/m.json"))));
    // A private network address is not loopback, so plain http is not allowed there. The next case
    // is a host name that merely begins like the loopback address, so comparing the start of the
    // host would not be enough.
    EXPECT_FALSE(Updater::allowed(QUrl(QStringLiteral("http://10.0.0.1/m.json"))));
    EXPECT_FALSE(Updater::allowed(QUrl(QStringLiteral("http://127.0.0.1.example/m.json"))));
}

/// Dialogs whose offer is still up when another check comes, as a timer
/// firing during the modal alert would bring one.
class ReenteringDialogs : public FakeDialogs {
public:
    std::optional<int> choose(const QString& message, const QString& informative,
                              const QStringList& buttons) override {
        // Asks for a check while the first offer is still being shown. It has to be ignored:
        // another offer would come back into this method and repeat without end.
        Updater::shared().check(true);
        return FakeDialogs::choose(message, informative, buttons);
    }
};

TEST_F(UpdaterTest, OneCheckAtATime) {
    std::optional<Request> held;
    // The request is kept unanswered, so the first check is still under way while the next two
    // calls arrive.
    server.on("/downloads/manifest.json", [&](Request& r) { held = r; });
    updater.check(false);
    updater.check(false);
    // The user's request joins the check under way and makes it report.
    f.defaults->setValue(Updater::dismissedKey(), QStringLiteral("2.1"));
    // 2.1 has just been marked as put off, so an automatic check would stay silent. The offer that
    // follows therefore proves that the user's request changed how the running check reports.
    updater.check(true);
    // The held request is filled in by the handler, so it has to have arrived before it can be
    // answered.
    ASSERT_TRUE(server.waitFor("/downloads/manifest.json"));
    ScriptedServer::answer(*held, 200, manifest("2.1"));
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !updater.checking(); }));
    EXPECT_EQ(alerts(), QStringList{"velmora 2.1 is available"});
    // Three calls to check() led to a single request.
    EXPECT_EQ(server.count("/downloads/manifest.json"), 1);

    auto reentering = std::make_shared<ReenteringDialogs>();
    PlatformScope<Dialogs> dialogs(reentering);
    serve(manifest("2.1"));
    check(true);
    EXPECT_EQ(reentering->choices.size(), 1);
    // One request from the first part and one from this check; the call made from inside the
    // dialog added none.
    EXPECT_EQ(server.count("/downloads/manifest.json"), 2);
}

TEST_F(UpdaterTest, VersionTextsShownAreShortAndAMissingVersionIsOnePointOh) {
    // The version is 202 characters long. The offer shows "3." and 29 ones, 31 characters, and
    // then an ellipsis, which makes 32.
    const QByteArray longVersion = "3." + QByteArray(200, '1');
    serve(manifest(longVersion));
    f.dialogs->choiceAnswers = {2};
    check(false);
    ASSERT_EQ(f.dialogs->choices.size(), 1);
    const QString message = f.dialogs->choices.constFirst().message;
    EXPECT_EQ(message, QStringLiteral("velmora 3.") + QString(29, QLatin1Char('1')) +
                           QStringLiteral("… is available"));
    // The full text is stored, not the shortened one, so the next check can recognise the same
    // version.
    EXPECT_EQ(f.defaults->value(Updater::dismissedKey()).toString(),
              QString::fromLatin1(longVersion));

    // An invalid value acts as a missing version entry. The updater then takes 1.0.0 as its own
    // version, and a manifest with 1.0.0 counts as up to date.
    info->version = QVariant();
    EXPECT_EQ(Updater::current(), QStringLiteral("1.0.0"));
    serve(manifest("1.0.0"));
    forget();
    check(true);
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts.constFirst().informative,
              QStringLiteral("You have the latest version, 1.0.0."));
}

TEST_F(UpdaterTest, ScheduledChecksFollowTheSetting) {
    Prefs prefs = f.model().prefs();
    prefs.checkUpdates = false;
    f.model().setPersist(false);
    f.model().setPrefs(prefs);
    // With the setting off, neither the repeating timer nor an immediate check starts.
    updater.scheduleChecks();
    EXPECT_FALSE(updater.timer().isActive());
    EXPECT_FALSE(updater.checking());

    prefs.checkUpdates = true;
    f.model().setPrefs(prefs);
    f.dialogs->choiceAnswers = {2};
    // With the setting on, one call does both: it starts the timer and runs a first check at once,
    // which is why a request is counted before the timer has fired.
    updater.scheduleChecks();
    EXPECT_TRUE(updater.timer().isActive());
    // The interval is in milliseconds: 86400 seconds times 1000 is 86,400,000, one day, which
    // still fits in an int.
    EXPECT_EQ(updater.timer().interval(), 86400 * 1000);
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !updater.checking(); }));
    EXPECT_EQ(server.count("/downloads/manifest.json"), 1);
    // Fires the timer by hand in place of a day's wait. The first check answered Later and so
    // stored 2.1, and this one asks the server again.
    fireTimer(updater.timer());
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !updater.checking(); }));
    EXPECT_EQ(server.count("/downloads/manifest.json"), 2);
    // The second automatic check stays silent about the version put off.
    EXPECT_EQ(f.dialogs->choices.size(), 1);
}

} // namespace
} // namespace velmora
