/*
 * Finds the Focus modes and the one that is on by reading two JSON files from one folder. Both
 * readers start at firstDataElement(), which turns an unread file, bad JSON or an unexpected shape
 * into nullopt. active() takes an identifier from the assertions and borrows the name from
 * modes(), so a successful lookup reads both files. Nothing is kept between calls.
 */
#include "core/workspaces/FocusReader.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/host/SystemLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace velmora::FocusReader {
namespace {

// The system writes these files; they stay small. A larger file is not ours
// to read whole.
constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;

const QString kConfigurations = QStringLiteral("ModeConfigurations.json");
const QString kAssertions = QStringLiteral("Assertions.json");

// `value` as an array whose every element is an object; nullopt otherwise.
std::optional<QJsonArray> arrayOfObjects(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    // One element of another type refuses the whole array, so callers may use toObject() on its
    // elements without a further check.
    for (const QJsonValue& e : array) {
        if (!e.isObject())
            return std::nullopt;
    }
    return array;
}

// The first element of the top-level "data" array of objects in `file`.
std::optional<QJsonObject> firstDataElement(const QString& directory, const QString& file) {
    const auto bytes = FileIO::read(QDir(directory).filePath(file), kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    const auto json = Json::parse(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    const auto data = arrayOfObjects(json->toObject().value(QStringLiteral("data")));
    // first() needs a non-empty array, so an empty "data" ends here as nullopt.
    if (!data || data->isEmpty())
        return std::nullopt;
    return data->first().toObject();
}

} // namespace

QString defaultDirectory(const QString& home) {
    // cleanPath() folds the double slash that a `home` ending in "/" would produce.
    return QDir::cleanPath(home + QStringLiteral("/Library/DoNotDisturb/DB"));
}

QString defaultDirectory() {
    return Shared<SystemLocations>::get().inHome(QStringLiteral("Library/DoNotDisturb/DB"));
}

bool canRead(const QString& directory) {
    const QString path = QDir(directory).filePath(kConfigurations);
    if (!QFileInfo(path).isFile())
        return false;
    // Existence says nothing about permission, so the file is really opened; the destructor closes
    // it again.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QList<Mode> modes(const QString& directory) {
    const auto first = firstDataElement(directory, kConfigurations);
    if (!first)
        return {};
    const QJsonValue configurations = first->value(QStringLiteral("modeConfigurations"));
    if (!configurations.isObject())
        return {};
    const QJsonObject byIdentifier = configurations.toObject();
    // An object of objects: one value of another type makes the whole map unreadable.
    for (auto it = byIdentifier.begin(); it != byIdentifier.end(); ++it) {
        if (!it.value().isObject())
            return {};
    }
    QList<Mode> result;
    for (auto it = byIdentifier.begin(); it != byIdentifier.end(); ++it) {
        // Less strict than the loop above: an entry without a "mode" object or a string name is
        // skipped, and the others still count.
        const QJsonValue mode = it.value().toObject().value(QStringLiteral("mode"));
        if (!mode.isObject())
            continue;
        const QJsonValue name = mode.toObject().value(QStringLiteral("name"));
        if (!name.isString())
            continue;
        result.append(Mode{it.key(), name.toString()});
    }
    // QJsonObject iterates in key order and the sort is stable, so modes that share a name keep
    // the order of their identifiers from one call to the next.
    std::stable_sort(result.begin(), result.end(), [](const Mode& a, const Mode& b) {
        return Text::codePointLess(a.name, b.name);
    });
    return result;
}

std::optional<Mode> active(const QString& directory) {
    const auto first = firstDataElement(directory, kAssertions);
    if (!first)
        return std::nullopt;
    const auto records = arrayOfObjects(first->value(QStringLiteral("storeAssertionRecords")));
    if (!records)
        return std::nullopt;
    // Each usable record overwrites the one before, so the last wins: records for A and then B
    // give B. Records without a string identifier leave the earlier value alone.
    std::optional<QString> identifier;
    for (const QJsonValue& record : *records) {
        const QJsonValue details = record.toObject().value(QStringLiteral("assertionDetails"));
        if (!details.isObject())
            continue;
        const QJsonValue id =
            details.toObject().value(QStringLiteral("assertionDetailsModeIdentifier"));
        if (id.isString())
            identifier = id.toString();
    }
    if (!identifier)
        return std::nullopt;
    // The assertions hold just the identifier; the name comes from the configurations, which may
    // be unreadable or lack this mode.
    for (const Mode& mode : modes(directory)) {
        if (mode.identifier == *identifier)
            return mode;
    }
    return Mode{*identifier, *identifier};
}

} // namespace velmora::FocusReader
