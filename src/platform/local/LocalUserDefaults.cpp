#include "platform/local/LocalUserDefaults.h"

#include <QDir>
#include <QStandardPaths>

namespace velmora {

namespace {
QString defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/defaults.ini"));
}
} // namespace

LocalUserDefaults::LocalUserDefaults()
    : followsConfigFolder_(true),
      settings_(std::make_unique<QSettings>(defaultFile(), QSettings::IniFormat)) {}

LocalUserDefaults::LocalUserDefaults(const QString& filePath)
    : followsConfigFolder_(false),
      settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QSettings& LocalUserDefaults::settings() const {
    if (followsConfigFolder_) {
        const QString file = defaultFile();
        if (file != settings_->fileName())
            settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *settings_;
}

QVariant LocalUserDefaults::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings().value(key);
}

void LocalUserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    settings().setValue(key, value);
    settings().sync();
}

void LocalUserDefaults::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    settings().remove(key);
    settings().sync();
}

QString LocalUserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    return settings().fileName();
}

} // namespace velmora
