#pragma once

#include <atomic>
#include <csignal>

#include <pthread.h>

#include <sys/resource.h>

namespace velmora::test {

/// While it lives, no file of this process may grow beyond `bytes`: a write
/// past that point is cut short and the next one fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The kernel signals a write over the limit; ignored, the write
        // fails with EFBIG instead of ending the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// From now on, notes which threads had a write cut short by the limit
    /// (the kernel tells the thread that wrote).
    void noteWriters() {
        mainThread() = ::pthread_self();
        onMain() = 0;
        elsewhere() = 0;
        std::signal(SIGXFSZ, [](int) {
            ++(::pthread_equal(::pthread_self(), mainThread()) ? onMain() : elsewhere());
        });
    }
    /// Writes cut short on the thread that called `noteWriters`, and on others.
    static int cutOnMain() { return onMain(); }
    static int cutElsewhere() { return elsewhere(); }

private:
    static pthread_t& mainThread() {
        static pthread_t thread{};
        return thread;
    }
    static std::atomic<int>& onMain() {
        static std::atomic<int> count{0};
        return count;
    }
    static std::atomic<int>& elsewhere() {
        static std::atomic<int> count{0};
        return count;
    }

    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace velmora::test
