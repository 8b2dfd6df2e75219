#pragma once

#include <thread>

namespace velmora {

/// Loads this desktop's font configuration (fontconfig's own files and its
/// font caches) on a thread of its own while the rest of the start goes on.
/// The toolkit loads it on the main thread when it first lays out text, just
/// before the first frame, and that took 13 to 20 ms of every start there;
/// loaded ahead, the toolkit finds it ready. Nothing else changes: it is the
/// same configuration, loaded once per process, and a load the toolkit
/// starts while this one runs simply makes its own.
///
/// Made before the application object; its end waits for the thread.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace velmora
