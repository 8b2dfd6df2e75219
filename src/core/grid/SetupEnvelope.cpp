/*
 * Wraps a setup backup together with its origin and converts the whole to a JSON object and back.
 * The backup does its own conversion; the code here adds the fields around it. Reading stops at
 * the first required field that is absent or wrong, and fills the envelope only once all of them
 * have passed.
 */
#include "core/grid/SetupEnvelope.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"

#include <QJsonObject>

namespace velmora {

namespace {

const QString kDevice = QStringLiteral("device");
const QString kSaved = QStringLiteral("saved");
const QString kInstallID = QStringLiteral("installID");

} // namespace

// The string is built on the first call, so it is ready even for a caller that runs during static
// initialization.
const QString& SetupEnvelope::backupKey() {
    static const QString key = QStringLiteral("backup");
    return key;
}

QJsonValue SetupEnvelope::toJson() const {
    QJsonObject o{{backupKey(), backup.toJson()},
                  {kDevice, device},
                  {kSaved, Dates::secondsSince2001(saved)}};
    // The key is left out rather than written as null, so an envelope without an identifier reads
    // back without one.
    if (installID)
        o.insert(kInstallID, *installID);
    return o;
}

std::optional<SetupEnvelope> SetupEnvelope::fromJson(const QJsonValue& json, QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a setup file."));
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto backupObject = Json::requireObject(o, backupKey(), error);
    if (!backupObject)
        return std::nullopt;
    auto backup = BoardStore::Backup::fromJson(*backupObject, error);
    if (!backup)
        return std::nullopt;
    const auto device = Json::requireString(o, kDevice, error);
    if (!device)
        return std::nullopt;
    const auto saved = Json::requireNumber(o, kSaved, error);
    if (!saved)
        return std::nullopt;
    SetupEnvelope envelope;
    envelope.backup = std::move(*backup);
    envelope.device = *device;
    envelope.saved = Dates::fromSecondsSince2001(*saved);
    // An identifier that is not a string counts as absent and does not fail the file.
    if (const QJsonValue id = o.value(kInstallID); id.isString())
        envelope.installID = id.toString();
    return envelope;
}

} // namespace velmora
