#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <memory>
#include <mutex>

namespace velmora {

/// User defaults in an INI file through QSettings. Each change is written
/// out at once (QSettings replaces the file atomically).
class LocalUserDefaults : public UserDefaults {
public:
    /// Keeps the defaults in "velmora/defaults.ini" in the user's
    /// configuration folder.
    LocalUserDefaults();
    /// Keeps the defaults in `filePath` (tests point this at a temporary file).
    explicit LocalUserDefaults(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString filePath() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace velmora
