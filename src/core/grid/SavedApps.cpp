/*
 * Converts a scanned app list to JSON and back, and leaves reading and writing the file to
 * `JsonFile`, with the same size limit both ways. Writing sorts the apps; reading checks the
 * shape, the length and then each app in turn. Decoding is all or nothing: one faulty or repeated
 * app rejects the whole list, so a caller does not get a part of it.
 */
#include "core/grid/SavedApps.h"

#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace velmora {

namespace {

std::optional<InstalledApp> appFromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("An app is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    auto id = Json::requireString(o, QStringLiteral("bundleID"), error);
    auto name = Json::requireString(o, QStringLiteral("name"), error);
    auto url = Json::requireString(o, QStringLiteral("url"), error);
    if (!id || !name || !url)
        return std::nullopt;
    // The ID becomes the hash key and the URL is the app's location, so both need text. An empty
    // name is accepted as long as the key is there.
    if (id->isEmpty() || url->isEmpty()) {
        setError(error, QStringLiteral("An app has no bundle ID or no location."));
        return std::nullopt;
    }
    return InstalledApp{std::move(*id), std::move(*name), std::move(*url)};
}

} // namespace

SavedApps SavedApps::load(const QString& path) {
    return JsonFile::load<SavedApps>(path, kMaxFileBytes);
}

bool SavedApps::save(const QString& path) const {
    // Passes no place for an error text: the caller learns only whether the save succeeded.
    return JsonFile::saveCompact(path, *this, nullptr, kMaxFileBytes);
}

QJsonValue SavedApps::toJson() const {
    // In bundle ID order, so that the same apps always give the same file.
    QStringList ids = apps.keys();
    std::sort(ids.begin(), ids.end(), Text::codePointLess);
    QJsonArray list;
    for (const QString& id : std::as_const(ids)) {
        // On a const QHash, operator[] returns a value, not a reference. Binding it to a const
        // reference keeps that copy alive until the end of the loop body.
        const InstalledApp& app = apps[id];
        QJsonObject o;
        o.insert(QStringLiteral("bundleID"), app.bundleID);
        o.insert(QStringLiteral("name"), app.name);
        o.insert(QStringLiteral("url"), app.url);
        list.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("roots"), QJsonArray::fromStringList(roots));
    o.insert(QStringLiteral("apps"), list);
    return o;
}

std::optional<SavedApps> SavedApps::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("The app list is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    auto roots = Json::requireStringArray(o, QStringLiteral("roots"), error);
    const auto list = Json::requireArray(o, QStringLiteral("apps"), error);
    if (!roots || !list)
        return std::nullopt;
    // Checked before `reserve`, so that an overlong list is turned down before memory is set aside
    // for it. Exactly `kMaxApps` apps still pass.
    if (list->size() > kMaxApps) {
        setError(error, QStringLiteral("The app list is too long."));
        return std::nullopt;
    }
    SavedApps saved;
    saved.roots = std::move(*roots);
    saved.apps.reserve(list->size());
    for (const QJsonValue& element : *list) {
        auto app = appFromJson(element, error);
        if (!app)
            return std::nullopt;
        // QHash::insert would silently replace the earlier app, so a repeated ID has to be caught
        // before the insert.
        if (saved.apps.contains(app->bundleID)) {
            setError(error, QStringLiteral("An app is listed twice."));
            return std::nullopt;
        }
        saved.apps.insert(app->bundleID, std::move(*app));
    }
    return saved;
}

} // namespace velmora
