#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <memory>
#include <mutex>

namespace velmora {

/// User defaults in an INI file through QSettings. Each change is written
/// out at once (QSettings replaces the file atomically) and read back: when
/// the file did not come out whole (a full disk), the old file is put back
/// and the failure is reported on the standard error.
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

    mutable std::mutex mutex_;
    const bool followsConfigFolder_;
    mutable std::unique_ptr<QSettings> settings_;
};

} // namespace velmora
