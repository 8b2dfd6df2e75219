#include "app/HandOverWire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::HandOverWire {
namespace {

// Room in a frame for everything but the links: the keys, "more", commas.
constexpr std::int64_t kFrameOverhead = 64;

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte stays for the terminating zero.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    return address;
}

// `name` inside `folder`, with one separator between them.
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// An absolute path without repeated separators, "." and ".." parts or a
// trailing separator; ".." above the root stays at the root.
std::string cleanAbsolute(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string_view part : parts)
        (out += '/') += part;
    return out.empty() ? std::string("/") : out;
}

// A folder that only this user can enter: it belongs to the user, and group
// and others have no rights on it.
bool isPrivateFolder(const std::string& folder) {
    if (!folder.starts_with('/'))
        return false;
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Makes `folder` (mode 0700) or accepts an existing one that is a real folder
// (no symbolic link), belongs to this user and is closed to everyone else. A
// folder in a shared place that fails a check is refused, never repaired:
// someone else may have put things into it.
bool makePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
              (info.st_mode & 077) == 0;
    // A umask may have taken the owner's own rights; nobody else has any.
    if (ok && (info.st_mode & 0700) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// A JSON string of UTF-8 `text`.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string framed(const std::string& payload) {
    const auto size = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(payload.size() + 4);
    for (const int shift : {24, 16, 8, 0})
        out += static_cast<char>((size >> shift) & 0xff);
    return out + payload;
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

enum class Sent { delivered, nobodyListening, dropped, timedOut };

// Waits up to 100 ms for `events` on `fd`, then lets the caller look at the
// time: false once the deadline has passed.
bool waitFor(int fd, short events, const std::function<bool()>& tick) {
    pollfd p{fd, events, 0};
    ::poll(&p, 1, 100);
    return tick();
}

// The process at the other end of the connected socket `fd`; 0 when unknown.
long peerProcess(int fd) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

// One attempt: connect, send the frames, wait for the confirmation. `peer`
// gets the id of the process that accepted the connection.
Sent sendOnce(const sockaddr_un& address, const std::string& bytes,
              const std::function<bool()>& tick, long& peer) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Sent::dropped;
    const auto done = [&fd](Sent result) {
        closeFd(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog: the instance lives but is slow to accept.
        if (errno == EAGAIN || errno == EINTR)
            return done(Sent::dropped);
        // No socket, or one that nobody listens on any more.
        return done(Sent::nobodyListening);
    }
    if (!peerIsThisUser(fd))
        return done(Sent::nobodyListening);
    peer = peerProcess(fd);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, tick))
                return done(Sent::timedOut);
        } else if (!(n < 0 && errno == EINTR))
            return done(Sent::dropped); // the instance closed the connection
    }
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1)
            return done(answer == kAck ? Sent::delivered : Sent::dropped);
        if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, tick))
                return done(Sent::timedOut);
        } else if (!(n < 0 && errno == EINTR))
            return done(Sent::dropped); // closed without confirming: nothing was taken
    }
}

} // namespace

std::string socketPath(const std::string& runtimeFolder, const std::string& temporaryFolder) {
    const std::string own = "velmora-" + std::to_string(::getuid());
    if (isPrivateFolder(runtimeFolder)) {
        const std::string path = inFolder(runtimeFolder, own);
        if (fitsSocketAddress(path))
            return path;
    }
    // A runtime folder that is missing, shared or too deep for a socket
    // address: a private folder of our own in the temporary folder.
    std::vector<std::string> bases;
    if (temporaryFolder.starts_with('/'))
        bases.push_back(cleanAbsolute(temporaryFolder));
    bases.emplace_back("/tmp");
    for (const std::string& base : bases) {
        const std::string folder = inFolder(base, own);
        const std::string path = folder + "/socket";
        if (fitsSocketAddress(path))
            return makePrivateFolder(folder) ? path : std::string();
    }
    return {};
}

std::string defaultSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    return socketPath(runtime ? runtime : "", temporary ? temporary : "");
}

std::string lockPath(const std::string& socketPath) {
    return socketPath + ".lock";
}

bool fitsSocketAddress(const std::string& path) {
    return addressOf(path).has_value();
}

bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((lead & 0xe0) == 0xc0) {
            length = 2, value = lead & 0x1f, least = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3, value = lead & 0x0f, least = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4, value = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3f);
        }
        if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

bool startsWithScheme(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !letter(text.front()))
        return false;
    size_t i = 1;
    while (i < text.size() && (letter(text[i]) || digit(text[i]) || text[i] == '+' ||
                               text[i] == '.' || text[i] == '-'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == ':';
}

std::string encode(bool show, const std::vector<std::string>& links, bool more) {
    std::string out = show ? R"({"show":true,"open":[)" : R"({"show":false,"open":[)";
    for (size_t i = 0; i < links.size(); ++i) {
        if (i > 0)
            out += ',';
        appendString(out, links[i]);
    }
    out += more ? R"(],"more":true})" : "]}";
    return out;
}

std::optional<std::vector<std::string>> frames(bool show, const std::vector<std::string>& links) {
    // Links are packed in order by their encoded size, so that each frame is
    // encoded once.
    std::vector<std::vector<std::string>> parts(1);
    std::int64_t partBytes = 0;
    for (const std::string& link : links) {
        std::string encoded;
        appendString(encoded, link);
        const auto size = static_cast<std::int64_t>(encoded.size()) + 1; // and a comma
        if (size + kFrameOverhead > kMaxFrame)
            return std::nullopt;
        if (partBytes + size + kFrameOverhead > kMaxFrame) {
            parts.emplace_back();
            partBytes = 0;
        }
        parts.back().push_back(link);
        partBytes += size;
    }
    std::vector<std::string> out;
    std::int64_t totalBytes = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string payload = encode(show, parts[i], i + 1 < parts.size());
        totalBytes += static_cast<std::int64_t>(payload.size());
        if (static_cast<std::int64_t>(payload.size()) > kMaxFrame || totalBytes > kMaxRequest)
            return std::nullopt;
        out.push_back(framed(payload));
    }
    return out;
}

bool peerIsThisUser(int fd) {
    // The socket's folder is private already; the peer's credentials
    // confirm it.
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

Lock takeLock(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Lock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        closeFd(fd);
        return error == EWOULDBLOCK ? Lock::heldElsewhere : Lock::unavailable;
    }
    return Lock::taken;
}

void writeHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The id only helps a later start word its message; the lock holds.
    }
}

long holder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return 0;
    char text[24] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && (*end == '\n' || *end == '\0') && pid > 0 ? pid : 0;
}

std::string stuckLine(long pid, int deadlineMs) {
    const std::string seconds = std::to_string((deadlineMs + 999) / 1000);
    const std::string who = pid > 0 ? "the running velmora (process " + std::to_string(pid) + ")"
                                    : std::string("the running velmora");
    return "velmora: " + who + " has not answered for " + seconds +
           " seconds; it may be stopped or hung. No second velmora was started.\n";
}

Delivery deliver(const std::string& path, const std::string& bytes,
                 const std::function<bool()>& whenNobodyListens,
                 const std::function<void()>& onWaiting, int slowMs, int deadlineMs, long* stuck) {
    const auto address = addressOf(path);
    if (!address)
        return Delivery::badPath;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(deadlineMs);
    bool told = false;
    const std::function<bool()> tick = [&] {
        const Clock::time_point now = Clock::now();
        if (!told && now - start >= std::chrono::milliseconds(slowMs)) {
            told = true;
            if (onWaiting)
                onWaiting();
        }
        return now < deadline;
    };
    long peer = 0;
    const auto timedOut = [&] {
        if (stuck)
            *stuck = peer > 0 ? peer : holder(lockPath(path));
        return Delivery::timedOut;
    };
    int pauseMs = 1;
    for (;;) {
        switch (sendOnce(*address, bytes, tick, peer)) {
        case Sent::delivered:
            return Delivery::delivered;
        case Sent::nobodyListening:
            if (whenNobodyListens())
                return Delivery::nobodyListening;
            break;
        case Sent::dropped: // busy: at its cap of connections, or ending
            break;
        case Sent::timedOut:
            return timedOut();
        }
        if (!tick())
            return timedOut();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

} // namespace velmora::HandOverWire
