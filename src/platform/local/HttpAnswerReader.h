#pragma once

#include <QByteArray>
#include <QHash>

namespace velmora {

/// Reads one HTTP/1.1 answer from the bytes of its connection as they come:
/// the head, then the body by its framing (chunks, a Content-Length, or
/// everything up to the close), so that a body that ended is told apart from
/// one cut short. Interim answers (1xx) are passed over.
class HttpAnswerReader {
public:
    enum class State {
        head,   ///< the head is still coming
        body,   ///< the head is in, the body is coming
        done,   ///< the whole answer is in
        failed, ///< not HTTP, or the connection closed before the answer ended
    };
    /// Longest head, and longest line of chunk framing, taken.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    /// `bodiless`: the answer to a HEAD request, which has no body whatever
    /// its head says.
    explicit HttpAnswerReader(bool bodiless = false) : bodiless_(bodiless) {}

    /// Takes the next bytes from the connection; returns the body bytes
    /// among them, without framing. Bytes after the end are ignored.
    QByteArray take(const QByteArray& bytes);
    /// The connection closed: a body that runs to the close ends here; any
    /// other answer that has not ended fails.
    void closed();

    State state() const { return state_; }
    /// The status of the answer, once its head is in.
    int status() const { return status_; }
    /// A header of the answer by its lower-case name ("location"); several
    /// of one name are joined with ", ".
    QByteArray header(const QByteArray& name) const { return headers_.value(name); }

private:
    enum class Framing { none, chunks, length, close };
    enum class ChunkPart { size, data, dataEnd, trailer };

    void readHead(const QByteArray& head);
    void fail();
    /// Reads chunk framing from `pending_`, appending the data to `out`.
    void readChunks(QByteArray& out);
    /// One line of chunk framing from `pending_`, without its line break.
    bool takeLine(QByteArray& line);

    bool bodiless_;
    State state_ = State::head;
    int status_ = 0;
    QHash<QByteArray, QByteArray> headers_;
    Framing framing_ = Framing::none;
    ChunkPart chunkPart_ = ChunkPart::size;
    qint64 left_ = 0;
    QByteArray pending_;
};

} // namespace velmora
