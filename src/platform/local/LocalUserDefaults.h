#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// User defaults in an INI file through QSettings. Each change is written
/// out at once (QSettings replaces the file atomically) and read back: when
/// the file did not come out whole (a full disk), the old file is put back
/// and the failure is reported (`WriteFailures`, told to the user once). The
/// changes since the last good write are kept in memory, read as the
/// current values, and written with the next change or the retry.
class LocalUserDefaults : public UserDefaults {
public:
    /// Largest settings file opened: the settings, the Focus filter and the
    /// window frames take a few KiB; a larger file is set aside.
    static constexpr qint64 kMaxFileBytes = 4LL * 1024 * 1024;

    /// Keeps the defaults in "velmora/defaults.ini" in the user's
    /// configuration folder, following that folder when the environment
    /// moves it (as a test's temporary home does).
    LocalUserDefaults();
    /// Keeps the defaults in `filePath` (tests point this at a temporary file).
    explicit LocalUserDefaults(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString filePath() const;

private:
    /// The settings of the current file; called with the mutex held.
    QSettings& settings() const;
    /// Writes the changes not yet on disk; called with the mutex held.
    void saveUnsaved();
    /// `saveUnsaved` when something waits to be written (the retry).
    void retry();

    mutable std::mutex mutex_;
    const bool followsConfigFolder_;
    mutable std::unique_ptr<QSettings> settings_;
    /// The changes since the last good write, by key: a value, or none for
    /// a removal.
    mutable std::map<QString, std::optional<QVariant>> unsaved_;
    /// The last write failed.
    bool failing_ = false;
    /// Tells a retry made for this instance that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velmora
