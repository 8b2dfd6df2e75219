#include "platform/local/LocalUserDefaults.h"

#include "core/base/FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {
QString defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/defaults.ini"));
}

/// The settings in `file`. A file too large to be ours, or anything there
/// that is not a regular file, is set aside (and reported) first: QSettings
/// would read it whole, and a later write would replace it.
std::unique_ptr<QSettings> openSettings(const QString& file) {
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || info.size() > LocalUserDefaults::kMaxFileBytes)) {
        const auto aside = FileIO::setAside(file);
        FileIO::reportStore(aside ? QStringLiteral("%1 is not a settings file of a usable size; "
                                                   "it was set aside as %2.")
                                        .arg(file, *aside)
                                  : QStringLiteral("%1 is not a settings file of a usable size "
                                                   "and could not be set aside.")
                                        .arg(file));
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

LocalUserDefaults::LocalUserDefaults()
    : followsConfigFolder_(true), settings_(openSettings(defaultFile())) {}

LocalUserDefaults::LocalUserDefaults(const QString& filePath)
    : followsConfigFolder_(false), settings_(openSettings(filePath)) {}

QSettings& LocalUserDefaults::settings() const {
    if (followsConfigFolder_) {
        const QString file = defaultFile();
        if (file != settings_->fileName())
            settings_ = openSettings(file);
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
