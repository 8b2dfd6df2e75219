/*
 * Turns the raw bytes of an HTTP/1.x answer, fed in pieces of any size, into body bytes. Each
 * piece joins a pending buffer; once the head is complete it is parsed, and its status and fields
 * choose how the end of the body is found: a length, chunks, or the closing of the connection. The
 * state, the framing and the bytes still owed are kept between calls, so a piece may end anywhere,
 * even inside a chunk's size line. After the answer is done or has failed, further input is
 * ignored.
 */
#include "platform/local/HttpAnswerReader.h"

#include <QList>

#include <algorithm>

namespace velmora {

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigits(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Returns the body bytes that became available with this piece, often none. Chunk data decoded
// before a failure in the same call is still returned.
QByteArray HttpAnswerReader::take(const QByteArray& bytes) {
    QByteArray out;
    if (state_ == State::done || state_ == State::failed)
        return out;
    pending_.append(bytes);
    while (state_ == State::head) {
        // The head ends at its first empty line ("\r\n", or a bare "\n").
        qsizetype from = 0;
        qsizetype end = -1;
        for (;;) {
            const qsizetype lineEnd = pending_.indexOf('\n', from);
            if (lineEnd < 0)
                break;
            const qsizetype length = lineEnd - from;
            if (length == 0 || (length == 1 && pending_.at(from) == '\r')) {
                end = lineEnd + 1;
                break;
            }
            from = lineEnd + 1;
        }
        if (end < 0) {
            if (pending_.size() > kMaxHeadBytes)
                fail();
            return out;
        }
        // The head leaves the buffer before it is parsed: after an interim answer the state is
        // still head, and the loop must find the next head at the front.
        const QByteArray head = pending_.left(end);
        pending_.remove(0, end);
        readHead(head);
    }
    if (state_ != State::body)
        return out;
    switch (framing_) {
    case Framing::close:
        out = std::exchange(pending_, {});
        break;
    case Framing::length: {
        // With 10 bytes owed and 4 pending, 4 are returned and 6 stay owed. Bytes beyond the
        // length are dropped.
        const qint64 n = std::min<qint64>(left_, pending_.size());
        out = pending_.left(n);
        pending_.clear();
        left_ -= n;
        if (left_ == 0)
            state_ = State::done;
        break;
    }
    case Framing::chunks:
        readChunks(out);
        break;
    case Framing::none:
        break;
    }
    return out;
}

// A closed connection completes only a body that is framed by the close; with a length or chunks
// still running it means the answer was cut short.
void HttpAnswerReader::closed() {
    if (state_ == State::body && framing_ == Framing::close)
        state_ = State::done;
    else if (state_ == State::head || state_ == State::body)
        fail();
}

void HttpAnswerReader::fail() {
    state_ = State::failed;
    pending_.clear();
}

void HttpAnswerReader::readHead(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // "HTTP/1.1 200 OK": the version, three digits, then a space or nothing.
    const QByteArray& first = lines.constFirst();
    if (!first.startsWith("HTTP/1.") || first.size() < 12 || first.at(8) != ' ' ||
        !isDigits(first.mid(9, 3)) || (first.size() > 12 && first.at(12) != ' ')) {
        fail();
        return;
    }
    status_ = first.mid(9, 3).toInt();
    // Fields of an interim answer must not mix with those of the final one.
    headers_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // No name, or a folded line (it starts with white space): not taken.
        if (colon <= 0 || line.at(0) == ' ' || line.at(0) == '\t') {
            fail();
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Repeated fields are joined in order, so two lengths of 5 become "5, 5", which the length
        // check below splits again.
        QByteArray& joined = headers_[name];
        joined = joined.isEmpty() ? value : joined + ", " + value;
    }
    if (status_ >= 100 && status_ < 200) {
        // An interim answer ("100 Continue"); a switch of protocol was never
        // asked for.
        if (status_ == 101)
            fail();
        return;
    }
    if (bodiless_ || status_ == 204 || status_ == 304) {
        state_ = State::done;
        return;
    }
    state_ = State::body;
    // Transfer-Encoding is tested first, so it overrides a Content-Length in the same head.
    if (headers_.contains("transfer-encoding")) {
        const QByteArray last =
            headers_.value("transfer-encoding").split(',').constLast().trimmed().toLower();
        framing_ = last == "chunked" ? Framing::chunks : Framing::close;
        return;
    }
    if (headers_.contains("content-length")) {
        // Repeated lengths must agree.
        qint64 length = -1;
        for (const QByteArray& part : headers_.value("content-length").split(',')) {
            const QByteArray digits = part.trimmed();
            // Eighteen digits always fit in a qint64.
            bool ok = isDigits(digits) && digits.size() <= 18;
            const qint64 n = ok ? digits.toLongLong(&ok) : -1;
            if (!ok || (length >= 0 && n != length)) {
                fail();
                return;
            }
            length = n;
        }
        framing_ = Framing::length;
        left_ = length;
        if (left_ == 0)
            state_ = State::done;
        return;
    }
    framing_ = Framing::close;
}

// Takes one line without its ending. False means that the line is still incomplete and stays
// pending, or that it outgrew the limit and the answer failed.
bool HttpAnswerReader::takeLine(QByteArray& line) {
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        if (pending_.size() > kMaxHeadBytes)
            fail();
        return false;
    }
    line = pending_.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    pending_.remove(0, end + 1);
    return true;
}

// Runs through size, data, line end and back to size until the input runs out; chunkPart_ and
// left_ let the next call resume there.
void HttpAnswerReader::readChunks(QByteArray& out) {
    QByteArray line;
    while (state_ == State::body) {
        switch (chunkPart_) {
        case ChunkPart::size: {
            if (!takeLine(line))
                return;
            // The size in hex, then maybe ";extensions", which are ignored.
            const qsizetype semicolon = line.indexOf(';');
            const QByteArray hex = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
            // Fifteen hex digits are 60 bits, so the size cannot overflow or turn negative.
            if (hex.isEmpty() || hex.size() > 15 || !std::all_of(hex.cbegin(), hex.cend(), isHex)) {
                fail();
                return;
            }
            // "1a;x" gives 26 bytes of data; a size of 0 marks the last chunk.
            left_ = hex.toLongLong(nullptr, 16);
            chunkPart_ = left_ == 0 ? ChunkPart::trailer : ChunkPart::data;
            break;
        }
        case ChunkPart::data: {
            const qint64 n = std::min<qint64>(left_, pending_.size());
            if (n == 0)
                return;
            out.append(pending_.constData(), n);
            pending_.remove(0, n);
            left_ -= n;
            if (left_ == 0)
                chunkPart_ = ChunkPart::dataEnd;
            break;
        }
        case ChunkPart::dataEnd:
            if (!takeLine(line))
                return;
            if (!line.isEmpty()) {
                fail();
                return;
            }
            chunkPart_ = ChunkPart::size;
            break;
        case ChunkPart::trailer:
            // Trailer fields are passed over; an empty line ends the answer.
            if (!takeLine(line))
                return;
            if (line.isEmpty())
                state_ = State::done;
            break;
        }
    }
}

} // namespace velmora
