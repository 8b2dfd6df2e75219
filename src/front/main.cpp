// The installed `velmora` program: a small front that loads no Qt, so that a
// start while velmora runs hands its links over and ends within a few
// milliseconds. Whatever it does not handle itself (no instance listening,
// options, files, texts that are not plain UTF-8, requests too large) it
// leaves to the full program, "velmora-app" in the same folder, by
// executing it in its place with the same arguments: the process and its
// arguments stay the same, and the full program decides everything anew.

#include "app/HandOverWire.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace wire = velmora::HandOverWire;

// The request of `argv` when every argument is a link, "--show" or empty;
// none when the full program has to read the arguments.
std::optional<std::pair<bool, std::vector<std::string>>> linksOnly(int argc, char** argv) {
    bool show = false;
    std::vector<std::string> links;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.empty())
            continue;
        if (argument == "--show")
            show = true;
        else if (wire::startsWithScheme(argument) && wire::isUtf8(argument))
            links.emplace_back(argument);
        else
            return std::nullopt; // an option, or a file to make a link of
    }
    return std::pair{show, std::move(links)};
}

enum class HandOver { done, notDone, stuck };

// Whether the running instance confirmed the request, or did not answer by
// the deadline (then the message naming it has been printed).
HandOver handOver(bool show, const std::vector<std::string>& links) {
    const std::string path = wire::defaultSocketPath();
    if (path.empty())
        return HandOver::notDone;
    const auto frames = wire::frames(show, links);
    if (!frames)
        return HandOver::notDone;
    std::string bytes;
    for (const std::string& frame : *frames)
        bytes += frame;
    // Nothing listens: while another start holds the lock it is about to
    // listen (or an instance is ending), so try again; otherwise the full
    // program becomes the running instance.
    const auto whenNobodyListens = [&path] {
        int fd = -1;
        const wire::Lock lock = wire::takeLock(wire::lockPath(path), fd);
        if (fd >= 0)
            ::close(fd);
        return lock != wire::Lock::heldElsewhere;
    };
    long stuck = 0;
    const auto onWaiting = [] { std::fputs(wire::kWaitingLine, stderr); };
    switch (
        wire::deliver(path, bytes, whenNobodyListens, onWaiting, 1000, wire::kDeadlineMs, &stuck)) {
    case wire::Delivery::delivered:
        return HandOver::done;
    case wire::Delivery::timedOut:
        std::fputs(wire::stuckLine(stuck, wire::kDeadlineMs).c_str(), stderr);
        return HandOver::stuck;
    case wire::Delivery::badPath:
    case wire::Delivery::nobodyListening:
        break;
    }
    return HandOver::notDone;
}

// "velmora-app" in the folder of this program.
std::string fullProgram() {
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0 || static_cast<size_t>(n) >= self.size())
        return {};
    self.resize(static_cast<size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + "velmora-app";
}

} // namespace

int main(int argc, char** argv) {
    if (const auto request = linksOnly(argc, argv)) {
        switch (handOver(request->first, request->second)) {
        case HandOver::done:
            return 0;
        case HandOver::stuck:
            // A second instance beside one that may wake up would double
            // every hot key and tray icon.
            return 1;
        case HandOver::notDone:
            break;
        }
    }
    const std::string full = fullProgram();
    errno = ENOENT;
    if (!full.empty())
        ::execv(full.c_str(), argv);
    std::fprintf(stderr, "velmora: cannot start %s: %s\n",
                 full.empty() ? "velmora-app" : full.c_str(), std::strerror(errno));
    return 127;
}
