/*
 * Drives an HTTP client against a scripted local server, covering whole answers, line-by-line
 * streams, redirects, limits, time-outs and lost connections. Whole requests go through send(),
 * which waits for the callback and returns what it received. Streams write into a StreamLog
 * through the handlers from logInto(), and the tests wait on that log before checking it. A
 * failure shows as status -1 in a whole answer and as ended(true) in a stream, while an HTTP error
 * status counts as a proper answer in both. A stream's handle has to be kept, since dropping it
 * ends the stream.
 */
#include "platform/local/LocalHttp.h"

#include "support/ScriptedServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

using test::ScriptedServer;

struct Answer {
    int status = 0;
    QByteArray body;
};

// Turns the callback into a return value by waiting until it has filled `answer`. A failed request
// still calls back, with status -1, so an empty result means that no callback came at all.
std::optional<Answer> send(LocalHttp& http, const Http::Request& request) {
    std::optional<Answer> answer;
    http.send(request, [&](int status, const QByteArray& body) { answer = Answer{status, body}; });
    if (!test::waitUntil([&] { return answer.has_value(); }))
        ADD_FAILURE() << "no answer";
    return answer;
}

Http::Request get(const QUrl& url) {
    Http::Request request;
    request.url = url;
    return request;
}

/// A port nothing listens on.
quint16 closedPort() {
    // The server takes a port and gives it up again when it goes out of scope on return, which
    // leaves a number that was free a moment ago.
    ScriptedServer gone;
    return gone.port();
}

TEST(LocalHttpTest, SendGivesStatusAndBodyAndFailsOverTheLimitOrWithoutAnAnswer) {
    ScriptedServer server;
    server.on("/small", [](auto& r) { ScriptedServer::answer(r, 200, "hello"); });
    server.on("/missing", [](auto& r) { ScriptedServer::answer(r, 404, "not here"); });
    server.on("/big", [](auto& r) { ScriptedServer::answer(r, 200, QByteArray(5000, 'x')); });
    LocalHttp http;

    const auto small = send(http, get(Http::appending(server.base(), QStringLiteral("small"))));
    EXPECT_EQ(small->status, 200);
    EXPECT_EQ(small->body, "hello");
    const auto missing = send(http, get(server.base().resolved(QUrl("/missing"))));
    // An error status is delivered with its body like any other answer.
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "not here");

    Http::Request big = get(server.base().resolved(QUrl("/big")));
    // The body is 5000 bytes, so 4999 is one too few and 5000 just enough: the limit itself is
    // still allowed.
    big.maxBodyBytes = 4999;
    const auto over = send(http, big);
    EXPECT_EQ(over->status, -1);
    // Nothing of an oversized body is handed over, not even the part that would have fitted.
    EXPECT_TRUE(over->body.isEmpty());
    big.maxBodyBytes = 5000;
    EXPECT_EQ(send(http, big)->body.size(), 5000);

    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    EXPECT_EQ(send(http, get(nowhere))->status, -1);
}

TEST(LocalHttpTest, DirectRequestsFollowNoRedirect) {
    ScriptedServer server;
    server.on("/moved", [](auto& r) {
        // Written by hand because a redirect needs a Location header. The zero length tells the
        // client that the answer is over although the connection stays open.
        r.socket->write("HTTP/1.1 302 Found\r\nLocation: /there\r\nContent-Length: 0\r\n\r\n");
    });
    server.on("/there", [](auto& r) { ScriptedServer::answer(r, 200, "arrived"); });
    LocalHttp http;

    Http::Request moved = get(server.base().resolved(QUrl("/moved")));
    EXPECT_EQ(send(http, moved)->body, "arrived");
    moved.direct = true;
    moved.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer secret")));
    EXPECT_EQ(send(http, moved)->status, 302);
    // The one visit comes from the first request. The direct one stopped at the 302, so its
    // Authorization header was not passed on to the second address.
    EXPECT_EQ(server.count("/there"), 1);
}

// What a stream's handlers have heard. Lists are used so that a repeated call shows up, and
// `failed` stays unset until the stream reports its end.
struct StreamLog {
    QList<int> started;
    QList<QByteArray> lines;
    std::optional<bool> failed;
};

// The handlers hold the log by reference, so it must outlive the stream; the tests declare each
// log before its stream for that reason.
Http::StreamHandlers logInto(StreamLog& log) {
    Http::StreamHandlers handlers;
    handlers.started = [&log](int status) { log.started.append(status); };
    handlers.line = [&log](const QByteArray& line) { log.lines.append(line); };
    handlers.ended = [&log](bool failed) { log.failed = failed; };
    return handlers;
}

TEST(LocalHttpTest, StreamDeliversLinesAsTheyArrive) {
    ScriptedServer server;
    std::optional<ScriptedServer::Request> events;
    server.on("/events", [&](auto& r) {
        // A copy of the request is kept, so the test can go on writing to its connection after the
        // handler has returned.
        events = r;
        ScriptedServer::openStream(r, 200);
    });
    LocalHttp http;
    StreamLog log;
    Http::Request request = get(server.base().resolved(QUrl("/events")));
    // The limit is tested from both sides: exactly10 is nine characters, ten with its line break,
    // and passes, while 0123456789ABCDEF has sixteen and is dropped.
    request.maxLineBytes = 10;
    const auto stream = http.stream(request, logInto(log));
    ASSERT_TRUE(test::waitUntil([&] { return !log.started.isEmpty(); }));
    EXPECT_EQ(log.started, QList<int>{200});

    ScriptedServer::write(*events, "event: a\n");
    // Waiting here, before more is written, proves that a line is delivered while the answer is
    // still open.
    ASSERT_TRUE(test::waitUntil([&] { return log.lines.size() == 1; }));
    EXPECT_EQ(log.lines.constLast(), "event: a");
    // A line in pieces, a CRLF line, an empty line, a line over the limit
    // (dropped whole), and a last line without a line break.
    ScriptedServer::write(*events, "da");
    // Together with the "da" before it this makes "data: 1", with the carriage return removed; the
    // second line break then ends an empty line, which is delivered too.
    ScriptedServer::write(*events, "ta: 1\r\n\n");
    ScriptedServer::write(*events, "0123456789ABC");
    ScriptedServer::write(*events, "DEF\nexactly10\ntail");
    // Four and not five: "tail" has no line break yet, so it is held back until the stream ends.
    ASSERT_TRUE(test::waitUntil([&] { return log.lines.size() == 4; }));
    // Asks whether `failed` is set at all, not what it holds: the stream must not have ended yet.
    EXPECT_FALSE(log.failed);
    // An orderly end, unlike drop(), so the unfinished last line is delivered and the end is no
    // failure.
    ScriptedServer::close(*events);
    ASSERT_TRUE(test::waitUntil([&] { return log.failed.has_value(); }));
    EXPECT_EQ(log.lines, (QList<QByteArray>{"event: a", "data: 1", "", "exactly10", "tail"}));
    EXPECT_FALSE(*log.failed);
    EXPECT_EQ(log.started.size(), 1);
}

TEST(LocalHttpTest, StreamReportsItsStatusFailuresAndStopsWhenDropped) {
    ScriptedServer server;
    server.on("/refused", [](auto& r) { ScriptedServer::answer(r, 401, "{}"); });
    // Keeps each request to /events in order of arrival: the first belongs to the stream that is
    // dropped, the last to the one whose connection is lost.
    QList<ScriptedServer::Request> open;
    server.on("/events", [&](auto& r) {
        open.append(r);
        ScriptedServer::openStream(r, 200);
        ScriptedServer::write(r, "one\ntwo\nthree\n");
    });
    LocalHttp http;

    // A 401 answer is a whole answer: its status, then its body as lines.
    StreamLog refused;
    auto a = http.stream(get(server.base().resolved(QUrl("/refused"))), logInto(refused));
    ASSERT_TRUE(test::waitUntil([&] { return refused.failed.has_value(); }));
    EXPECT_EQ(refused.started, QList<int>{401});
    EXPECT_FALSE(*refused.failed);

    StreamLog nowhere;
    auto b = http.stream(get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))),
                         logInto(nowhere));
    ASSERT_TRUE(test::waitUntil([&] { return nowhere.failed.has_value(); }));
    // Without a connection there is no status to report, so started() is not called and only the
    // end is heard.
    EXPECT_TRUE(nowhere.started.isEmpty());
    EXPECT_TRUE(*nowhere.failed);

    // Dropped from within its own line handler: nothing more is heard.
    StreamLog cut;
    std::unique_ptr<Http::Stream> c;
    Http::StreamHandlers handlers = logInto(cut);
    handlers.line = [&](const QByteArray& line) {
        // Recorded before the reset, because destroying the stream may take this handler and its
        // captures with it.
        cut.lines.append(line);
        c.reset();
    };
    c = http.stream(get(server.base().resolved(QUrl("/events"))), std::move(handlers));
    ASSERT_TRUE(test::waitUntil([&] { return !cut.lines.isEmpty(); }));
    // The server sees the connection go (all three lines had arrived at once).
    ASSERT_TRUE(test::waitUntil([&] { return !open.constFirst().socket; }));
    EXPECT_EQ(cut.lines, QList<QByteArray>{"one"});
    // Dropping a stream is the caller's own doing and is not reported through ended().
    EXPECT_FALSE(cut.failed.has_value());

    // A connection lost in the middle of the body is a failure.
    StreamLog lost;
    auto d = http.stream(get(server.base().resolved(QUrl("/events"))), logInto(lost));
    // All three lines are awaited first, so the loss falls after the body has begun and not during
    // the connection.
    ASSERT_TRUE(test::waitUntil([&] { return lost.lines.size() == 3; }));
    ScriptedServer::drop(open.constLast());
    ASSERT_TRUE(test::waitUntil([&] { return lost.failed.has_value(); }));
    EXPECT_TRUE(*lost.failed);
}

TEST(LocalHttpTest, AnAnswerCutShortIsAFailureNotAnEnd) {
    // The connection is lost in the middle of the body, right after these
    // bytes, in each framing that tells where a body ends.
    const struct {
        const char* path;
        // What follows the status line. Chunk sizes are hexadecimal: 20 promises 32 bytes and only
        // 4 come; 4 covers "one" and its line break, but no closing chunk follows; the third has
        // its zero chunk but lacks the empty line after it. The last promises 100 bytes and sends
        // 4.
        QByteArray bytes;
    } cases[] = {
        {"/inside-a-chunk", "Transfer-Encoding: chunked\r\n\r\n20\r\none\n"},
        {"/between-chunks", "Transfer-Encoding: chunked\r\n\r\n4\r\none\n\r\n"},
        {"/before-the-last-chunk-ends", "Transfer-Encoding: chunked\r\n\r\n4\r\none\n\r\n0\r\n"},
        {"/short-of-its-length", "Content-Length: 100\r\n\r\none\n"},
    };
    ScriptedServer server;
    server.otherwise([&cases](auto& r) {
        for (const auto& c : cases)
            if (r.path == c.path)
                r.socket->write("HTTP/1.1 200 OK\r\n" + c.bytes);
        // Pushes the bytes out before the connection is dropped, so the client gets to see the
        // incomplete body.
        r.socket->flush();
        ScriptedServer::drop(r);
    });
    LocalHttp http;
    for (const auto& c : cases) {
        const Http::Request request = get(server.base().resolved(QUrl(c.path)));
        StreamLog log;
        const auto stream = http.stream(request, logInto(log));
        ASSERT_TRUE(test::waitUntil([&] { return log.failed.has_value(); })) << c.path;
        EXPECT_TRUE(*log.failed) << c.path;
        EXPECT_EQ(log.started, QList<int>{200}) << c.path;
        // A line that was complete before the loss is still delivered; only the end is marked as
        // failed.
        EXPECT_EQ(log.lines, QList<QByteArray>{"one"}) << c.path;
    }
    // A whole answer is read through Qt's HTTP, which hides the chunk
    // framing: one cut short is told by its length.
    EXPECT_EQ(send(http, get(server.base().resolved(QUrl("/short-of-its-length"))))->status, -1);
}

TEST(LocalHttpTest, StreamsFollowRedirectsTimeOutAndRefuseHeadersThatSplit) {
    ScriptedServer server;
    server.on("/moved", [](auto& r) {
        r.socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: /events\r\n"
                        "Content-Length: 0\r\n\r\n");
        // Closed at once: the redirect may be read as the connection ends.
        ScriptedServer::close(r);
    });
    server.on("/events", [](auto& r) {
        ScriptedServer::openStream(r, 200);
        ScriptedServer::write(r, "here\n");
        ScriptedServer::close(r);
    });
    server.on("/silent", [](auto& r) { ScriptedServer::openStream(r, 200); });
    LocalHttp http;

    // Followed unless the request is direct, where the redirect is the answer.
    StreamLog moved;
    auto a = http.stream(get(server.base().resolved(QUrl("/moved"))), logInto(moved));
    ASSERT_TRUE(test::waitUntil([&] { return moved.failed.has_value(); }));
    EXPECT_EQ(moved.started, QList<int>{200});
    EXPECT_EQ(moved.lines, QList<QByteArray>{"here"});
    EXPECT_FALSE(*moved.failed);
    StreamLog direct;
    Http::Request request = get(server.base().resolved(QUrl("/moved")));
    request.direct = true;
    auto b = http.stream(request, logInto(direct));
    ASSERT_TRUE(test::waitUntil([&] { return direct.failed.has_value(); }));
    EXPECT_EQ(direct.started, QList<int>{307});
    // A redirect that is not followed is a complete answer, so the stream ends normally with the
    // 307 as its status.
    EXPECT_FALSE(*direct.failed);
    // The single visit comes from the first stream, which shows that the direct one did not go on
    // to the target.
    EXPECT_EQ(server.count("/events"), 1);

    // Silence beyond the time-out is a failure.
    StreamLog silent;
    request = get(server.base().resolved(QUrl("/silent")));
    // The server sends its headers and then nothing, so the stream starts with 200 and the 100 ms
    // run out while it waits for a body.
    request.timeoutMs = 100;
    auto c = http.stream(request, logInto(silent));
    ASSERT_TRUE(test::waitUntil([&] { return silent.failed.has_value(); }));
    EXPECT_EQ(silent.started, QList<int>{200});
    EXPECT_TRUE(*silent.failed);

    // A header value with a line break would add a header of its own: the
    // request is never sent.
    StreamLog split;
    request = get(server.base().resolved(QUrl("/events")));
    request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("a\r\nX-Evil: 1")));
    auto d = http.stream(request, logInto(split));
    ASSERT_TRUE(test::waitUntil([&] { return split.failed.has_value(); }));
    EXPECT_TRUE(*split.failed);
    // Still the one visit from the redirected stream, so this request did not reach the server;
    // its failure is reported through ended() like a lost connection.
    EXPECT_EQ(server.count("/events"), 1);
}

} // namespace
} // namespace velmora
