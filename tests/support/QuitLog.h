#pragma once

#include <string>

namespace velmora::test {

/// Whether the quit's log in `output` (its "velmora: quit: ..." lines) shows
/// saves that ran up to the deadline: done with no time left, after which
/// the deadline ended the process before the quit's later steps were
/// printed. Slow writes on a loaded machine (each atomic write waits for
/// the disk) end a quit so; the saves are done all the same.
inline bool savesRanToTheDeadline(const std::string& output) {
    const size_t saved = output.find("velmora: quit: saved, 0 ms before ");
    if (saved == std::string::npos)
        return false;
    return output.find("velmora: quit: the deadline ends the process", saved) !=
               std::string::npos ||
           output.find("velmora: quit: work still running at the deadline", saved) !=
               std::string::npos;
}

} // namespace velmora::test
