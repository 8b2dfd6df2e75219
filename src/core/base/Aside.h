#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <utility>

namespace velmora {

/// `work` on a thread of its own; where no thread can be had, when its
/// result is asked for. The work is never copied: what it holds (a picture
/// to write into) stays its own. The thread keeps the process's priority:
/// the first frame of a showing waits for such work, and on a loaded
/// machine threads that gave way to every other held it back by a tenth of
/// a second and more.
template <typename Work> auto aside(Work work) {
    const auto held = std::make_shared<Work>(std::move(work));
    try {
        return std::async(std::launch::async, [held] { return (*held)(); });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [held] { return (*held)(); });
    }
}

} // namespace velmora
