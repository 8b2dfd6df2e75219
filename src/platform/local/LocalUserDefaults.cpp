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

LocalUserDefaults::LocalUserDefaults() : LocalUserDefaults(defaultFile()) {}

LocalUserDefaults::LocalUserDefaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QVariant LocalUserDefaults::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_->value(key);
}

void LocalUserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(key, value);
    settings_->sync();
}

void LocalUserDefaults::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    settings_->remove(key);
    settings_->sync();
}

QString LocalUserDefaults::filePath() const {
    return settings_->fileName();
}

} // namespace velmora
