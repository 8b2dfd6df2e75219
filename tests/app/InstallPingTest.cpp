/*
 * Exercises the install ping against settings kept in memory and an HTTP service that records
 * requests without sending them. sendIfNeeded stores an identifier and posts it; the test then
 * plays the server by answering with a status, and the completion decides whether installPingSent
 * is set. That flag and the identifier live in the shared defaults, so calling sendIfNeeded again
 * on the same fixture acts as a later start.
 */
#include "app/InstallPing.h"

#include "core/base/Uuid.h"
#include "core/host/InfoList.h"
#include "core/host/UserDefaults.h"
#include "platform/Http.h"
#include "platform/Platform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmora {
namespace {

class MemoryDefaults : public UserDefaults {
public:
    QVariantMap values;
    // A missing key gives an invalid QVariant, which toBool reads as false, so an unset flag means
    // not sent.
    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& v) override { values.insert(key, v); }
    void remove(const QString& key) override { values.remove(key); }
};

// Keeps each request; the test answers it with `answer`.
class RecordingHttp : public Http {
public:
    QList<Request> requests;
    QList<Completion> pending;
    void send(const Request& request, Completion done) override {
        requests.append(request);
        pending.append(std::move(done));
    }
    // Completes the oldest unanswered request with an empty body. A request must be waiting, since
    // takeFirst needs a non-empty list.
    void answer(int status) { pending.takeFirst()(status, QByteArray()); }
};

class FixedInfo : public InfoList {
public:
    QVariant value(const QString& key) const override {
        if (key == QLatin1String("CFBundleShortVersionString"))
            return QStringLiteral("1.4");
        return {};
    }
};

class InstallPingTest : public ::testing::Test {
protected:
    // Declared before the scopes, because members are initialised in declaration order and the
    // scopes are built from these pointers.
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<RecordingHttp> http = std::make_shared<RecordingHttp>();
    PlatformScope<UserDefaults> defaultsScope{defaults};
    PlatformScope<Http> httpScope{http};
    PlatformScope<InfoList> infoScope{std::make_shared<FixedInfo>()};
    const QUrl ping{QStringLiteral("https://service.example/ping")};
};

TEST_F(InstallPingTest, SendsOneCompactPostWithTheFourFields) {
    InstallPing::sendIfNeeded(ping);
    ASSERT_EQ(http->requests.size(), 1);
    const Http::Request& r = http->requests.first();
    EXPECT_EQ(r.url, ping);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.timeoutMs, 15000);
    ASSERT_EQ(r.headers.size(), 1);
    EXPECT_EQ(r.headers.first().first, "Content-Type");
    EXPECT_EQ(r.headers.first().second, "application/json");
    // Holds for the whole body, so neither the JSON layout nor a field's value may contain a
    // space.
    EXPECT_FALSE(r.body.contains(' ')) << r.body.toStdString();

    const QString id = defaults->value(QStringLiteral("installID")).toString();
    ASSERT_TRUE(parseUuid(id));
    EXPECT_EQ(id, id.toUpper());
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    // QJsonObject gives its keys sorted, so this checks which fields exist, not their order in the
    // sent text.
    EXPECT_EQ(body.keys(), (QStringList{"app", "install", "os", "version"}));
    EXPECT_EQ(body.value("app").toString(), QStringLiteral("velmora"));
    EXPECT_EQ(body.value("install").toString(), id);
    EXPECT_EQ(body.value("version").toString(), QStringLiteral("1.4"));
    // Exactly two numbers with a dot between them: "6.1" matches, "6.1.0" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))
                    .match(body.value("os").toString())
                    .hasMatch())
        << body.value("os").toString().toStdString();

    // The flag is set by the answer, not by sending. With it set, the second call adds no request
    // and the count stays at 1.
    http->answer(204);
    EXPECT_TRUE(defaults->value(QStringLiteral("installPingSent")).toBool());
    InstallPing::sendIfNeeded(ping);
    EXPECT_EQ(http->requests.size(), 1);
}

TEST_F(InstallPingTest, AlreadyConfirmedSendsNothingAndMakesNoIdentifier) {
    defaults->setValue(QStringLiteral("installPingSent"), true);
    InstallPing::sendIfNeeded(ping);
    EXPECT_TRUE(http->requests.isEmpty());
    // Looks into the map itself, since value() could not tell a missing key from an invalid value.
    EXPECT_FALSE(defaults->values.contains(QStringLiteral("installID")));
}

TEST_F(InstallPingTest, FailedAnswersLeaveItUnsentAndTheNextStartReusesTheIdentifier) {
    // Server error, client error, redirect and a negative status that is no HTTP code: each must
    // leave the flag unset, so each round sends again and four requests add up.
    for (const int status : {500, 404, 301, -1}) {
        InstallPing::sendIfNeeded(ping);
        http->answer(status);
        EXPECT_FALSE(defaults->value(QStringLiteral("installPingSent")).toBool()) << status;
    }
    ASSERT_EQ(http->requests.size(), 4);
    const QString id = defaults->value(QStringLiteral("installID")).toString();
    for (const Http::Request& r : http->requests)
        EXPECT_EQ(QJsonDocument::fromJson(r.body).object().value("install").toString(), id);
}

TEST_F(InstallPingTest, NoSiteAddressMeansNoPing) {
    InstallPing::sendIfNeeded(QUrl());
    EXPECT_TRUE(http->requests.isEmpty());
    // Not even an identifier is stored when there is nowhere to send it.
    EXPECT_TRUE(defaults->values.isEmpty());
    // This build has no site address, so the real entry point sends nothing either.
    InstallPing::sendIfNeeded();
    EXPECT_TRUE(http->requests.isEmpty());
}

TEST(InstallPingEndpointTest, HttpsOnTheSiteHostAtPing) {
    // The scheme becomes https and the path is replaced, not extended: /app turns into /ping. An
    // explicit port such as 8443 is kept.
    EXPECT_EQ(InstallPing::endpoint(QUrl(QStringLiteral("http://velmora.example/app"))),
              QUrl(QStringLiteral("https://velmora.example/ping")));
    EXPECT_EQ(InstallPing::endpoint(QUrl(QStringLiteral("https://velmora.example:8443"))),
              QUrl(QStringLiteral("https://velmora.example:8443/ping")));
    EXPECT_TRUE(InstallPing::endpoint(QUrl()).isEmpty());
    // A mailto address has no host, so it gives an empty endpoint just as an empty URL does.
    EXPECT_TRUE(InstallPing::endpoint(QUrl(QStringLiteral("mailto:a@b.example"))).isEmpty());
}

} // namespace
} // namespace velmora
