#pragma once

// The client side of the hand-over between a later start and the running
// instance, in plain C++ and POSIX so that the small front program that is
// the installed `velmora` can use it without loading Qt. The running
// instance (SingleInstance) uses the same code for its socket's path, its
// lock and its frames.
//
// A request is one or more frames: a 4-byte big-endian payload length, then
// the payload, compact JSON {"show": bool, "open": [text, ...]} with
// "more": true on every frame but the last. The running instance confirms a
// whole request with one byte, `kAck`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::HandOverWire {

/// The running instance's confirmation of a whole request.
inline constexpr char kAck = '\x01';
/// Largest payload of one frame, in bytes.
inline constexpr std::int64_t kMaxFrame = 1 << 20;
/// Largest request, all its frames' payloads together, in bytes.
inline constexpr std::int64_t kMaxRequest = 16 << 20;
/// The line a later start prints on the standard error when the running
/// instance has not confirmed within a second.
inline constexpr const char* kWaitingLine =
    "velmora: the running velmora has not answered yet; waiting for it...\n";
/// How long a later start waits for the running instance to confirm before
/// it gives up (a stopped or hung instance never will).
inline constexpr int kDeadlineMs = 10000;

/// The line a later start prints when the running instance has not
/// confirmed by the deadline: it names the process (when known, `pid` > 0)
/// and says that no second instance is started.
std::string stuckLine(long pid, int deadlineMs);

/// The socket's path: "<runtime folder>/velmora-<uid>" when the runtime
/// folder is private to this user and the path fits a socket address;
/// otherwise "socket" in a private folder "velmora-<uid>" of the temporary
/// folder (when absolute), else of /tmp, made on demand. Empty when no
/// private folder can be had.
std::string socketPath(const std::string& runtimeFolder, const std::string& temporaryFolder);
/// `socketPath` for $XDG_RUNTIME_DIR and $TMPDIR.
std::string defaultSocketPath();
/// The lock file beside the socket.
std::string lockPath(const std::string& socketPath);
/// True when `path` fits a local socket address with its terminating zero.
bool fitsSocketAddress(const std::string& path);

/// True for well-formed UTF-8 (no overlong forms, surrogates or values
/// beyond U+10FFFF).
bool isUtf8(std::string_view text);
/// True for a text that begins with a URL scheme of two or more characters
/// ("velmora:", "https:"), so that nothing that could be a path is taken for
/// a link.
bool startsWithScheme(std::string_view text);

/// One frame's payload for `show` and `links` (UTF-8 texts).
std::string encode(bool show, const std::vector<std::string>& links, bool more);
/// The request as length-prefixed frames of at most `kMaxFrame` payload
/// bytes each, links kept in order. None when one link alone does not fit a
/// frame or all of them exceed `kMaxRequest`.
std::optional<std::vector<std::string>> frames(bool show, const std::vector<std::string>& links);

/// True when the other end of the connected socket `fd` is a process of
/// this user.
bool peerIsThisUser(int fd);

enum class Lock { taken, heldElsewhere, unavailable };
/// Takes the lock file at `path` without waiting; `fd` holds it when taken
/// (closing it lets go).
Lock takeLock(const std::string& path, int& fd);
/// Writes this process's id into the lock file held open as `fd`, so that a
/// later start that cannot reach the running instance can name it.
void writeHolder(int fd);
/// The process id written into the lock file at `path`; 0 when none is.
long holder(const std::string& path);

enum class Delivery {
    /// The running instance confirmed receipt.
    delivered,
    /// The socket's address cannot be formed from the path.
    badPath,
    /// Nothing listened and `whenNobodyListens` took over.
    nobodyListening,
    /// The running instance did not confirm by the deadline.
    timedOut,
};

/// Sends `bytes` (whole frames) to the socket at `path` until the running
/// instance confirms them. A live instance that is slow or busy is waited
/// for and tried again; `onWaiting` runs once when that has taken `slowMs`.
/// When nothing listens, `whenNobodyListens` decides: true ends the wait
/// (the caller takes over), false tries again. The whole wait ends after
/// `deadlineMs` with `timedOut`; `stuck` then holds the id of the process
/// that did not answer (the socket's peer, else the lock file's holder), or
/// 0 when it is unknown.
Delivery deliver(const std::string& path, const std::string& bytes,
                 const std::function<bool()>& whenNobodyListens,
                 const std::function<void()>& onWaiting, int slowMs = 1000,
                 int deadlineMs = kDeadlineMs, long* stuck = nullptr);

} // namespace velmora::HandOverWire
