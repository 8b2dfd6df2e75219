/*
 * Keeps settings as one JSON object in memory and rewrites the whole file at each change. Public
 * calls take mutex_ and reach the values through store(), which loads them at first use and again
 * whenever the file's path changes. encode and decode translate between QVariant and the JSON
 * forms. After a failed write the change stays in memory marked unsaved, and a retry handed to
 * WriteFailures can save it later.
 */
#include "platform/local/LocalUserDefaults.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Localized.h"
#include "core/base/WriteFailures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <optional>
#include <utility>

namespace velmora {

// The contents and write state of one file; store() replaces the whole object when the path
// changes.
struct LocalUserDefaults::Store {
    QString path;
    /// Every value, as the file holds it (or will, once written).
    QJsonObject values;
    /// Something in `values` has not been written yet.
    bool unsaved = false;
    /// The last write failed.
    bool failing = false;
};

namespace {

QString configFile(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/") + name);
}

QString defaultFile() {
    return configFile(QStringLiteral("defaults.json"));
}

/// True when `bytes` read as a defaults file: one JSON object.
bool readsAsDefaults(const QByteArray& bytes) {
    const auto json = Json::parse(bytes);
    return json && json->isObject();
}

/// The values of the file at `path`. A file too large to be ours, or one
/// that does not read as a defaults file, is set aside (and reported): the
/// defaults then start empty.
QJsonObject readFile(const QString& path) {
    const auto bytes = FileIO::readStore(path, LocalUserDefaults::kMaxFileBytes);
    if (!bytes)
        return {};
    // Valid JSON of another kind, such as an array, is set aside just like text that does not
    // parse.
    if (const auto json = Json::parse(*bytes); json && json->isObject())
        return json->toObject();
    const auto aside = FileIO::setAside(path);
    FileIO::reportStore(aside ? QStringLiteral("%1 does not read as settings; it was set aside as "
                                               "%2 and the defaults are used.")
                                    .arg(path, *aside)
                              : QStringLiteral("%1 does not read as settings; the defaults are "
                                               "used.")
                                    .arg(path));
    return {};
}

/// The values of the INI file an older velmora kept (through QSettings),
/// under their stored names; none when there is no such file to read. The
/// file is only read.
std::optional<QJsonObject> readOlder(const QString& file) {
    if (file.isEmpty())
        return std::nullopt;
    const QFileInfo info(file);
    if (!info.exists())
        return std::nullopt;
    // The size is checked first because QSettings would load the whole file.
    if (!info.isFile() || info.size() > LocalUserDefaults::kMaxFileBytes) {
        FileIO::reportStore(QStringLiteral("%1 is not a settings file of a usable size; it was not "
                                           "read and is left as it is.")
                                .arg(file));
        return std::nullopt;
    }
    const QSettings older(file, QSettings::IniFormat);
    if (older.status() != QSettings::NoError)
        FileIO::reportStore(
            QStringLiteral("%1 does not read as a whole; what reads is carried over.").arg(file));
    QJsonObject values;
    for (const QString& key : older.allKeys()) {
        // An INI file does not keep the types of plain values: a number or boolean written there
        // comes back as text and is stored as a string.
        const QJsonValue value = LocalUserDefaults::encode(older.value(key));
        if (value.isNull())
            FileIO::reportStore(QStringLiteral("the value of \"%1\" in %2 is of no form the "
                                               "settings keep; it was not carried over.")
                                    .arg(key, file));
        else
            values.insert(key, value);
    }
    return values;
}

} // namespace

LocalUserDefaults::LocalUserDefaults() = default;

LocalUserDefaults::LocalUserDefaults(const QString& filePath, const QString& olderFile)
    : filePath_(filePath), olderFile_(olderFile) {}

LocalUserDefaults::~LocalUserDefaults() = default;

// Callers must hold mutex_, since even a read may load the file and replace store_. The returned
// reference is good only until the path changes.
LocalUserDefaults::Store& LocalUserDefaults::store() const {
    const QString path = filePath_.isEmpty() ? defaultFile() : filePath_;
    if (store_ && store_->path == path)
        return *store_;
    // The first use, or the configuration folder moved: changes of the file
    // left behind go with it.
    store_ = std::make_unique<Store>();
    store_->path = path;
    const QString older =
        filePath_.isEmpty() ? configFile(QStringLiteral("defaults.ini")) : olderFile_;
    // exists() follows links and is false for a dangling one. Such a link still counts as the
    // settings file, so the older file is not carried over in its place.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        store_->values = readFile(path);
    else if (auto values = readOlder(older))
        store_->values = std::move(*values);
    // Values carried over are not marked unsaved: the new file is first written at the next
    // setValue or remove, and until then each start reads the older file again.
    return *store_;
}

QVariant LocalUserDefaults::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    // A missing key gives an undefined JSON value, which decode turns into an invalid QVariant.
    return decode(store().values.value(key));
}

void LocalUserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    Store& current = store();
    // An invalid QVariant removes the key, as remove() does.
    if (!value.isValid()) {
        current.values.remove(key);
    } else if (const QJsonValue stored = encode(value); !stored.isNull()) {
        current.values.insert(key, stored);
    } else {
        // encode answers null for what it can't store; the earlier value stays and nothing is
        // written.
        FileIO::reportStore(QStringLiteral("the value for \"%1\" is of no form the settings keep; "
                                           "it was not stored.")
                                .arg(key));
        return;
    }
    current.unsaved = true;
    save();
}

void LocalUserDefaults::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    Store& current = store();
    current.values.remove(key);
    current.unsaved = true;
    save();
}

// Called with mutex_ held, so it must not lock again. On failure `unsaved` stays true, which is
// what retry() looks for.
void LocalUserDefaults::save() {
    Store& current = store();
    QString error;
    const auto bytes = Json::encodePretty(current.values);
    if (bytes && JsonFile::writeKeepingUnreadable(current.path, *bytes, readsAsDefaults, &error)) {
        current.unsaved = false;
        // Success is reported only when the write before it failed, so ordinary saves stay silent.
        if (std::exchange(current.failing, false))
            WriteFailures::reportSuccess(WriteFailures::Kind::settings);
        return;
    }
    // Without `bytes` the encoding itself failed and `error` was never filled in, hence the
    // separate text.
    FileIO::reportStore(QStringLiteral("%1 could not be saved (%2); it was left as it was.")
                            .arg(current.path, bytes ? WriteFailures::clause(error)
                                                     : QStringLiteral("a value is not a number")));
    current.failing = true;
    WriteFailures::report(WriteFailures::Kind::settings,
                          Localized::text(QStringLiteral(
                              "Couldn't save your settings. velmora keeps your changes and tries "
                              "again.")),
                          [this, alive = std::weak_ptr<bool>(alive_)] {
                              // The retry may be called after this object is gone; the weak
                              // pointer to alive_ then no longer locks and nothing is touched.
                              if (alive.lock())
                                  retry();
                          });
}

// Takes the lock itself because it is called from outside. If a later change has been saved
// meanwhile, `unsaved` is false and nothing is written.
void LocalUserDefaults::retry() {
    std::lock_guard lock(mutex_);
    if (store().unsaved)
        save();
}

QString LocalUserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    return store().path;
}

// Null is the answer for a value that can't be kept, so callers must test for it before storing.
QJsonValue LocalUserDefaults::encode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // No file holds a number that is not finite.
        const double number = value.toDouble();
        return std::isfinite(number) ? QJsonValue(number) : QJsonValue();
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QByteArray: {
        // Bytes that are text stay readable in the file.
        const QByteArray bytes = value.toByteArray();
        const QString text = QString::fromUtf8(bytes);
        // Invalid UTF-8 does not survive the round trip: the byte FF decodes to U+FFFD, which
        // encodes as EF BF BD, so it is kept as base64 "/w==". The text "abc" is kept as {"utf8":
        // "abc"}.
        if (text.toUtf8() == bytes && !bytes.contains('\0'))
            return QJsonObject{{QStringLiteral("utf8"), text}};
        return QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64())}};
    }
    default:
        // Types not listed, quint64 for one, are kept as their text and read back as a QString.
        if (value.canConvert<QString>())
            return value.toString();
        return {};
    }
}

QVariant LocalUserDefaults::decode(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Up to 2^53 a double holds every whole number exactly, so the cast loses nothing. A
        // setting stored as the double 2.0 therefore may come back as the integer 2; callers
        // should convert rather than compare types.
        if (Json::isInteger(value) && std::abs(value.toDouble()) <= double(1LL << 53))
            return qint64(value.toDouble());
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList texts;
        for (const QJsonValue& element : value.toArray()) {
            // Only lists of strings are written, so one element of another type makes the whole
            // value invalid. An empty array gives an empty list.
            if (!element.isString())
                return {};
            texts.append(element.toString());
        }
        return texts;
    }
    case QJsonValue::Object: {
        const QJsonObject o = value.toObject();
        // encode wraps bytes in an object with exactly one key; any other shape was not written by
        // it and is invalid.
        if (o.size() != 1)
            return {};
        if (const QJsonValue text = o.value(QStringLiteral("utf8")); text.isString())
            return text.toString().toUtf8();
        if (const QJsonValue base64 = o.value(QStringLiteral("base64")); base64.isString()) {
            // Strict decoding, so that damaged text gives an invalid value instead of partial
            // bytes.
            const auto decoded = QByteArray::fromBase64Encoding(
                base64.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return *decoded;
        }
        return {};
    }
    default:
        return {};
    }
}

} // namespace velmora
