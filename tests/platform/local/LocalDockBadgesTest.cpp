// Launcher-entry counts heard on a private session bus.

#include "platform/local/LocalDockBadges.h"

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LocalDockBadgesTest, TheAppUriNamesADesktopFileID) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("application://mail.desktop"), QStringLiteral("mail")},
        {QStringLiteral("application://org.gnome.Evolution.desktop"),
         QStringLiteral("org.gnome.Evolution")},
        {QStringLiteral("application://kde-kmail2.desktop"), QStringLiteral("kde-kmail2")},
        {QStringLiteral("application://.desktop"), std::nullopt},
        {QStringLiteral("application://a/b.desktop"), std::nullopt},
        {QStringLiteral("application://mail"), std::nullopt},
        {QStringLiteral("file:///usr/share/applications/mail.desktop"), std::nullopt},
        {QStringLiteral("mail.desktop"), std::nullopt},
    };
    for (const auto& [uri, id] : cases)
        EXPECT_EQ(LocalDockBadges::appID(uri), id) << uri.toStdString();
}

/// Sends one "Update" signal from `sender`.
void update(QDBusConnection& sender, const QString& uri, const QVariantMap& properties) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/example/launcher"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << uri << properties;
    // A successful send means the message was queued, not that it was heard, so callers have to
    // wait for the effect.
    ASSERT_TRUE(sender.send(signal));
}

TEST(LocalDockBadgesTest, CountsFollowTheLastUpdateWhileTheirSenderStays) {
    VELMORA_START_BUS(bus);
    // Created before anything is sent, since a bus does not repeat signals for listeners that join
    // later.
    LocalDockBadges badges(bus->address());
    // Held in an optional: the connection closes only once no object
    // refers to it any more.
    std::optional<QDBusConnection> mailApp = bus->connect(QStringLiteral("mail-app"));
    // A reference, because a second QDBusConnection object would keep the connection open after
    // the optional is reset.
    QDBusConnection& mail = *mailApp;
    QDBusConnection chat = bus->connect(QStringLiteral("chat-app"));
    const QString mailUri = QStringLiteral("application://mail.desktop");
    // Runs the event loop until the badge matches, for up to 20 seconds, and returns as soon as it
    // does.
    const auto badgeIs = [&](const QString& id, const std::optional<QString>& expected) {
        return QTest::qWaitFor([&] { return badges.badge(id) == expected; }, 20000);
    };

    update(mail, mailUri, {{"count", qlonglong(3)}, {"count-visible", true}});
    update(chat, QStringLiteral("application://chat.desktop"),
           {{"count", qlonglong(12345)}, {"count-visible", true}});
    EXPECT_TRUE(badgeIs(QStringLiteral("mail"), QStringLiteral("3")));
    EXPECT_TRUE(badgeIs(QStringLiteral("chat"), QStringLiteral("12345")));

    struct Step {
        const char* name;
        QVariantMap properties;
        std::optional<QString> badge;
    };
    // The steps build on one another, so their order matters. The 7 survives being hidden and
    // comes back when shown, and the final 5 is visible because count-visible is still true from
    // an earlier step.
    const std::vector<Step> steps = {
        // Only what a signal names changes.
        {"progress only", {{"progress", 0.5}}, QStringLiteral("3")},
        {"new count", {{"count", qlonglong(7)}}, QStringLiteral("7")},
        {"a count of the wrong type", {{"count", QStringLiteral("99")}}, QStringLiteral("7")},
        {"hidden", {{"count-visible", false}}, std::nullopt},
        {"shown again", {{"count-visible", true}}, QStringLiteral("7")},
        {"zero", {{"count", qlonglong(0)}}, std::nullopt},
        {"negative", {{"count", qlonglong(-4)}}, std::nullopt},
        {"a 32-bit count", {{"count", 5}}, QStringLiteral("5")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        update(mail, mailUri, step.properties);
        // A marker signal after each step: once it is heard, the step was too.
        update(mail, QStringLiteral("application://marker.desktop"),
               {{"count", qlonglong(1)}, {"count-visible", true}});
        // Signals from one sender arrive in order, so the mail badge can then be read without
        // waiting. Waiting on the badge itself would prove nothing for steps that leave it
        // unchanged, as it would match before the signal arrived.
        ASSERT_TRUE(badgeIs(QStringLiteral("marker"), QStringLiteral("1")));
        EXPECT_EQ(badges.badge(QStringLiteral("mail")), step.badge);
        // Hides the marker again; otherwise the next round would find the old one and not wait at
        // all.
        update(mail, QStringLiteral("application://marker.desktop"), {{"count-visible", false}});
        ASSERT_TRUE(badgeIs(QStringLiteral("marker"), std::nullopt));
    }

    // An app that leaves the bus takes its counts along; others keep theirs.
    const QString mailName = mail.name();
    mailApp.reset();
    // Qt keeps its own reference under this name, so both this call and the reset above are needed
    // to close the connection.
    QDBusConnection::disconnectFromBus(mailName);
    EXPECT_TRUE(badgeIs(QStringLiteral("mail"), std::nullopt));
    EXPECT_EQ(badges.badge(QStringLiteral("chat")), QStringLiteral("12345"));
}

} // namespace
} // namespace velmora
