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

// True when the running instance confirmed the request.
bool handedOver(bool show, const std::vector<std::string>& links) {
    const std::string path = wire::defaultSocketPath();
    if (path.empty())
        return false;
    const auto frames = wire::frames(show, links);
    if (!frames)
        return false;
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
    return wire::deliver(path, bytes, whenNobodyListens, [] {
               std::fputs(wire::kWaitingLine, stderr);
           }) == wire::Delivery::delivered;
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
    if (const auto request = linksOnly(argc, argv))
        if (handedOver(request->first, request->second))
            return 0;
    const std::string full = fullProgram();
    errno = ENOENT;
    if (!full.empty())
        ::execv(full.c_str(), argv);
    std::fprintf(stderr, "velmora: cannot start %s: %s\n",
                 full.empty() ? "velmora-app" : full.c_str(), std::strerror(errno));
    return 127;
}
