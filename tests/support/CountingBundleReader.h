#pragma once

#include "platform/local/LocalBundleReader.h"

#include <QDir>
#include <QHash>

#include <condition_variable>
#include <mutex>

namespace velmora::test {

/// The real bundle reader, counting how often each bundle is opened. It can
/// hold the first open of one bundle until the test lets it go, to keep a
/// scan running on its worker. Safe to call from several threads.
class CountingBundleReader : public LocalBundleReader {
public:
    std::optional<AppBundle> open(const QString& path) const override {
        std::unique_lock lock(mutex_);
        const QString key = QDir::cleanPath(path);
        ++opened_[key];
        if (!holdPath_.isEmpty() && key == holdPath_) {
            holdPath_.clear(); // only the first open of it waits
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        lock.unlock();
        return LocalBundleReader::open(path);
    }

    /// How often each bundle path (cleaned) was opened.
    QHash<QString, int> opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        opened_.clear();
    }

    /// The next open of `bundlePath` waits for `release()`.
    void holdNextOpen(const QString& bundlePath) {
        std::lock_guard lock(mutex_);
        holdPath_ = QDir::cleanPath(bundlePath);
        held_ = false;
        released_ = false;
    }
    /// Waits until an open is being held.
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable QHash<QString, int> opened_;
    mutable QString holdPath_;
    mutable bool held_ = false;
    bool released_ = true;
};

} // namespace velmora::test
