/*
 * Feeds HTTP answers to a fresh reader piece by piece and checks where it ends up: its state, the
 * body joined from what each take() handed back and, for answers that reach done, the status. The
 * rows of one table run through the same loop, so a new case needs only a row. closed() comes
 * after the last piece and only in rows that ask for it, because the close itself settles some
 * answers: it completes a body without a length, but fails one that is still owed bytes.
 */
#include "platform/local/HttpAnswerReader.h"

#include <QList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using State = HttpAnswerReader::State;

TEST(HttpAnswerReaderTest, TellsAWholeAnswerFromOneCutShort) {
    // The first case cuts this after 20 bytes: 17 for the status line and its line end, then
    // "Tra", so the reader has to join a header name split between two reads.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray headOf5 = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
    const struct Case {
        const char* name;
        /// Handed over one after the other, as reads from the connection.
        QList<QByteArray> pieces;
        /// Whether the connection closes after the last piece.
        bool closes;
        State state;
        // What take() returned over all the pieces. Bytes handed out before a failure still count:
        // a chunk of size 2 followed by "hello" gives "he" and then fails.
        QByteArray body;
        int status = 200;
        // Goes to the reader's constructor, since the head alone can't tell: headOf5 announces
        // five bytes, yet the answer to HEAD is done without them.
        bool bodiless = false;
    } cases[] = {
        {"chunks, split anywhere, with extensions and trailers",
         {chunked.left(20), chunked.mid(20) + "5\r\nhel", "lo\r\n6;x=1\r\n world\r\n0\r\n",
          "X-Sum: 1\r\n\r\n"},
         false,
         State::done,
         "hello world"},
        {"chunks cut inside a chunk", {chunked + "a\r\nhello"}, true, State::failed, "hello"},
        {"chunks cut between chunks", {chunked + "5\r\nhello\r\n"}, true, State::failed, "hello"},
        {"chunks cut before the trailer ends", {chunked, "0\r\n"}, true, State::failed, ""},
        {"chunk data longer than its size",
         {chunked + "2\r\nhello\r\n"},
         false,
         State::failed,
         "he"},
        {"a chunk size that is not hex", {chunked + "-5\r\n"}, false, State::failed, ""},
        {"a length, and bytes after it ignored",
         {headOf5 + "hel", "lojunk"},
         false,
         State::done,
         "hello"},
        {"a length cut short", {headOf5 + "hel"}, true, State::failed, "hel"},
        {"lengths that disagree",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello"},
         false,
         State::failed,
         ""},
        {"a body up to the close",
         {"HTTP/1.0 200 OK\r\n\r\nhel", "lo"},
         true,
         State::done,
         "hello"},
        {"bare line feeds", {"HTTP/1.1 200 OK\nContent-Length: 2\n\nok"}, false, State::done, "ok"},
        {"an interim answer first",
         {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
         false,
         State::done,
         "ok"},
        {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, false, State::done, "", 204},
        {"the answer to HEAD", {headOf5}, false, State::done, "", 200, true},
        {"a head cut short", {"HTTP/1.1 200 OK\r\nContent-"}, true, State::failed, ""},
        {"not HTTP", {"SSH-2.0-OpenSSH_9.2\r\n\r\n"}, false, State::failed, ""},
        {"a head over the limit",
         {"HTTP/1.1 200 OK\r\nX: " + QByteArray(HttpAnswerReader::kMaxHeadBytes, 'x')},
         false,
         State::failed,
         ""},
    };
    for (const Case& c : cases) {
        HttpAnswerReader reader(c.bodiless);
        QByteArray body;
        for (const QByteArray& piece : c.pieces)
            body += reader.take(piece);
        if (c.closes)
            reader.closed();
        EXPECT_EQ(reader.state(), c.state) << c.name;
        EXPECT_EQ(body, c.body) << c.name;
        // Failed rows carry the default 200 only as a filler, so it isn't compared.
        if (c.state == State::done) {
            EXPECT_EQ(reader.status(), c.status) << c.name;
        }
    }
}

} // namespace
} // namespace velmora
