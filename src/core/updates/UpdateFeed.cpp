/*
 * Follows one indirection through a JSON manifest, from the string in "latest" to the entry of
 * "files" stored under it, and gives up at the first step with the wrong type.
 */
#include "core/updates/UpdateFeed.h"

#include "core/base/Json.h"

#include <QJsonObject>

namespace velmora::UpdateFeed {

std::optional<QString> latestVersion(const QByteArray& manifest) {
    const auto root = Json::parse(manifest);
    if (!root || !root->isObject())
        return std::nullopt;
    const QJsonObject top = root->toObject();
    const QJsonValue latest = top.value(QStringLiteral("latest"));
    const QJsonValue files = top.value(QStringLiteral("files"));
    if (!latest.isString() || !files.isObject())
        return std::nullopt;
    // With "latest" as "b", this picks files["b"]; a key that is absent gives an undefined value,
    // which the isObject() test turns into nullopt.
    const QJsonValue entry = files.toObject().value(latest.toString());
    if (!entry.isObject())
        return std::nullopt;
    const QJsonValue version = entry.toObject().value(QStringLiteral("version"));
    if (!version.isString())
        return std::nullopt;
    return version.toString();
}

} // namespace velmora::UpdateFeed
