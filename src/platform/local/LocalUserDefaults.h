#pragma once

#include "core/host/UserDefaults.h"

#include <QJsonObject>
#include <QJsonValue>

#include <memory>
#include <mutex>

namespace velmora {

/// User defaults in a JSON file: one object whose members are the keys, each
/// value in the form of its type (a boolean, a number, a text, a list of
/// texts as an array, bytes as `{"utf8": text}` or `{"base64": text}`). Each
/// change writes the whole file through `FileIO::writeAtomically`; when that
/// fails (a full disk) the file stays as it was, the failure is reported
/// (`WriteFailures`, told to the user once), and the changes stay in memory,
/// read as the current values and written with the next change or the retry.
///
/// Until the file exists, the defaults of an older velmora (an INI file
/// written through QSettings) are read instead, with their stored names and
/// values, and every key is carried over at the first write; the INI file
/// itself is left as it is. A file too large to be ours, or one that does
/// not read as such an object, is set aside and the defaults start empty.
class LocalUserDefaults : public UserDefaults {
public:
    /// Largest settings file opened: the settings, the Focus filter and the
    /// window frames take a few KiB; a larger file is set aside.
    static constexpr qint64 kMaxFileBytes = 4LL * 1024 * 1024;

    /// Keeps the defaults in "velmora/defaults.json" in the user's
    /// configuration folder, read from "velmora/defaults.ini" beside it
    /// until it exists, following that folder when the environment moves it
    /// (as a test's temporary home does).
    LocalUserDefaults();
    /// Keeps the defaults in `filePath`, read from the INI file `olderFile`
    /// (when one is named) until it exists.
    explicit LocalUserDefaults(const QString& filePath, const QString& olderFile = {});
    ~LocalUserDefaults() override;

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString filePath() const;

    /// A value as the file holds it; null for a value of no storable type.
    static QJsonValue encode(const QVariant& value);
    /// A value from the file; an invalid QVariant for a member of no known
    /// form (which is kept in the file as it is).
    static QVariant decode(const QJsonValue& value);

private:
    struct Store;
    /// The store of the current file; called with the mutex held.
    Store& store() const;
    /// Writes every value; called with the mutex held.
    void save();
    /// `save` when something waits to be written (the retry).
    void retry();

    mutable std::mutex mutex_;
    /// Empty: the standard file, following the configuration folder.
    const QString filePath_;
    const QString olderFile_;
    mutable std::unique_ptr<Store> store_;
    /// Tells a retry made for this instance that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velmora
