#include "platform/local/LocalUserDefaults.h"

#include "core/base/FileIO.h"
#include "core/base/Localized.h"
#include "core/base/WriteFailures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <utility>

#include <unistd.h>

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

/// A value as the INI file holds it, for comparing what was written with
/// what was read back (a boolean or a number reads back as text).
QString asWritten(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char('\n'));
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    return value.toString();
}

/// True when the file of `settings` reads back as the values it holds. The
/// file is read under a name of its own (a hard link), so that QSettings
/// reads the disk rather than the copy it keeps of the file it wrote. True
/// when no such name can be made: nothing can be checked then.
bool readsBack(const QSettings& settings) {
    static std::atomic<int> checks{0};
    const QByteArray native = QFile::encodeName(settings.fileName());
    const QByteArray check = native + ".check-" +
                             QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                             QByteArray::number(++checks);
    if (::link(native.constData(), check.constData()) != 0)
        return true;
    bool same = false;
    {
        const QSettings written(QFile::decodeName(check), QSettings::IniFormat);
        QStringList keys = settings.allKeys();
        QStringList writtenKeys = written.allKeys();
        keys.sort();
        writtenKeys.sort();
        same = written.status() == QSettings::NoError && keys == writtenKeys &&
               std::all_of(keys.cbegin(), keys.cend(), [&](const QString& key) {
                   return asWritten(written.value(key)) == asWritten(settings.value(key));
               });
    }
    ::unlink(check.constData());
    return same;
}

/// Writes the changes of `settings` to its file; false (reported on the
/// standard error) when it failed. QSettings writes through a
/// buffered QSaveFile whose failing last flush (a full disk) still puts the
/// short file in place, so the old file is kept under a second name (a hard
/// link, which takes no room) while it writes, and the new one is read back:
/// a file that does not read back as written is replaced by the old one
/// (or removed, when there was none) and reported.
bool save(QSettings& settings) {
    const QByteArray native = QFile::encodeName(settings.fileName());
    const QByteArray previous = native + ".previous";
    ::unlink(previous.constData());
    const bool kept = ::link(native.constData(), previous.constData()) == 0;
    settings.sync();
    if (settings.status() == QSettings::NoError && readsBack(settings)) {
        if (kept)
            ::unlink(previous.constData());
        return true;
    }
    if (kept)
        ::rename(previous.constData(), native.constData());
    else
        ::unlink(native.constData());
    FileIO::reportStore(QStringLiteral("%1 could not be saved (is the disk full?); it was left as "
                                       "it was.")
                            .arg(settings.fileName()));
    return false;
}

} // namespace

LocalUserDefaults::LocalUserDefaults()
    : followsConfigFolder_(true), settings_(openSettings(defaultFile())) {}

LocalUserDefaults::LocalUserDefaults(const QString& filePath)
    : followsConfigFolder_(false), settings_(openSettings(filePath)) {}

QSettings& LocalUserDefaults::settings() const {
    if (followsConfigFolder_) {
        const QString file = defaultFile();
        if (file != settings_->fileName()) {
            settings_ = openSettings(file);
            unsaved_.clear(); // changes of the file left behind
        }
    }
    return *settings_;
}

QVariant LocalUserDefaults::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    QSettings& current = settings();
    if (const auto it = unsaved_.find(key); it != unsaved_.end())
        return it->second.value_or(QVariant());
    return current.value(key);
}

void LocalUserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    settings();
    unsaved_[key] = value;
    saveUnsaved();
}

void LocalUserDefaults::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    settings();
    unsaved_[key] = std::nullopt;
    saveUnsaved();
}

void LocalUserDefaults::saveUnsaved() {
    // QSettings keeps the error of a failed write for good (every later
    // write would count as failed): after one, each write starts from a new
    // one, which reads the file as it is.
    if (failing_)
        settings_ = openSettings(settings_->fileName());
    QSettings& current = settings();
    // After a failed write QSettings may read the old file back: every
    // change since the last good write is put in again.
    for (const auto& [key, value] : unsaved_) {
        if (value)
            current.setValue(key, *value);
        else
            current.remove(key);
    }
    if (save(current)) {
        unsaved_.clear();
        if (std::exchange(failing_, false))
            WriteFailures::reportSuccess(WriteFailures::Kind::settings);
        return;
    }
    failing_ = true;
    WriteFailures::report(WriteFailures::Kind::settings,
                          Localized::text(QStringLiteral(
                              "Couldn't save your settings. velmora keeps your changes and tries "
                              "again.")),
                          [this, alive = std::weak_ptr<bool>(alive_)] {
                              if (alive.lock())
                                  retry();
                          });
}

void LocalUserDefaults::retry() {
    std::lock_guard lock(mutex_);
    settings();
    if (!unsaved_.empty())
        saveUnsaved();
}

QString LocalUserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    return settings().fileName();
}

} // namespace velmora
