/*
 * Converts a plan to and from JSON and turns it into the workspace that gets opened. Decoding is
 * all or nothing: fields are read into local optionals, and the plan is filled only after the last
 * check has passed. Building a workspace takes one of two paths, either adding apps to a saved
 * workspace or creating a new one whose window slots pair the apps with tiled frames by position.
 */
#include "core/ask/AskPlan.h"

#include "core/ask/WindowTiling.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <climits>

namespace velmora {
namespace {} // namespace

QJsonValue AskPlan::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("symbol"), symbol);
    o.insert(QStringLiteral("apps"), QJsonArray::fromStringList(apps));
    o.insert(QStringLiteral("urls"), QJsonArray::fromStringList(urls));
    o.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
    o.insert(QStringLiteral("arrangement"), Enumeration::rawValue(arrangement));
    o.insert(QStringLiteral("hideOthers"), hideOthers);
    // The two optional fields are written only when set, so a missing key reads back as absent in
    // fromJson.
    if (basedOn)
        o.insert(QStringLiteral("basedOn"), uuidText(*basedOn));
    if (gridLayout)
        o.insert(QStringLiteral("gridLayout"), *gridLayout);
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("byModel"), byModel);
    return o;
}

std::optional<AskPlan> AskPlan::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a plan."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    AskPlan plan;

    // Each read runs only if the one before it succeeded, so error describes the first field that
    // failed and no later read can replace it. A failure anywhere in the chain leaves
    // arrangementText empty, which is why the single test after it covers all six fields.
    const auto name = Json::requireString(o, QStringLiteral("name"), error);
    const auto symbol =
        name ? Json::requireString(o, QStringLiteral("symbol"), error) : std::nullopt;
    const auto apps =
        symbol ? Json::requireStringArray(o, QStringLiteral("apps"), error) : std::nullopt;
    const auto urls =
        apps ? Json::requireStringArray(o, QStringLiteral("urls"), error) : std::nullopt;
    const auto files =
        urls ? Json::requireStringArray(o, QStringLiteral("files"), error) : std::nullopt;
    const auto arrangementText =
        files ? Json::requireString(o, QStringLiteral("arrangement"), error) : std::nullopt;
    if (!arrangementText)
        return std::nullopt;
    const auto arrangement = Enumeration::fromRawValue<Arrangement>(*arrangementText);
    if (!arrangement) {
        setError(error, QStringLiteral("Cannot initialize Arrangement from invalid String value %1")
                            .arg(*arrangementText));
        return std::nullopt;
    }
    const auto hideOthers = Json::requireBool(o, QStringLiteral("hideOthers"), error);
    if (!hideOthers)
        return std::nullopt;

    std::optional<QUuid> basedOn;
    const QJsonValue basedOnValue = o.value(QStringLiteral("basedOn"));
    // A missing key gives an undefined value and an explicit null gives a null one; both mean that
    // the plan extends no saved workspace. Anything else has to be a string holding a valid UUID,
    // or the whole decode fails.
    if (!basedOnValue.isUndefined() && !basedOnValue.isNull()) {
        if (!basedOnValue.isString()) {
            setError(error, QStringLiteral("Expected a string for \"basedOn\"."));
            return std::nullopt;
        }
        basedOn = parseUuid(basedOnValue.toString());
        if (!basedOn) {
            setError(error, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
            return std::nullopt;
        }
    }
    // An empty optional is a legitimate result here, so failure is reported separately through ok:
    // absent leaves it true, a wrong type clears it.
    bool ok = true;
    const auto gridLayout = Json::optionalString(o, QStringLiteral("gridLayout"), &ok, error);
    if (!ok)
        return std::nullopt;
    const auto note = Json::requireString(o, QStringLiteral("note"), error);
    const auto byModel =
        note ? Json::requireBool(o, QStringLiteral("byModel"), error) : std::nullopt;
    if (!byModel)
        return std::nullopt;

    // Every required optional holds a value from here on, because each failure has already
    // returned.
    plan.name = *name;
    plan.symbol = *symbol;
    plan.apps = *apps;
    plan.urls = *urls;
    plan.files = *files;
    plan.arrangement = *arrangement;
    plan.hideOthers = *hideOthers;
    plan.basedOn = basedOn;
    plan.gridLayout = gridLayout;
    plan.note = *note;
    plan.byModel = *byModel;
    return plan;
}

// Does not read basedOn: the caller has to look up that workspace and pass it as existing,
// otherwise a new one is built even for a plan that extends a saved one.
Workspace AskPlan::workspace(const std::optional<Workspace::Rect>& screen,
                             const std::optional<Workspace>& existing) const {
    if (existing) {
        // Extend the saved workspace with the apps it lacks; nothing else of
        // the plan applies.
        Workspace result = *existing;
        for (const QString& app : apps) {
            // The test runs against the growing result, so an ID that occurs twice in apps is
            // appended once.
            const bool present = std::any_of(
                result.items.cbegin(), result.items.cend(),
                [&](const Workspace::Item& i) { return i.isApp() && i.payload() == app; });
            if (!present)
                result.items.append(Workspace::Item::app(app));
        }
        return result;
    }

    Workspace result;
    result.id = newUuid();
    result.name = name;
    result.symbol = symbol;
    for (const QString& app : apps)
        result.items.append(Workspace::Item::app(app));
    for (const QString& file : files)
        result.items.append(Workspace::Item::file(file));
    for (const QString& link : urls)
        result.items.append(Workspace::Item::url(link));
    if (screen) {
        // The tiling function takes an int, hence the clamp of the list size before the cast.
        const QList<Workspace::Rect> frames = WindowTiling::frames(
            arrangement, static_cast<int>(std::min<qsizetype>(apps.size(), INT_MAX)), *screen, 10);
        // Frame i belongs to app i. Should there be fewer frames than apps, the surplus apps still
        // open but get no slot: three apps and two frames give slots to the first two.
        const qsizetype n = std::min(apps.size(), frames.size());
        for (qsizetype i = 0; i < n; ++i)
            result.windows.append(Workspace::WindowSlot{apps.at(i), 0, frames.at(i), std::nullopt});
    }
    result.others = hideOthers ? Workspace::Others::hide : Workspace::Others::keep;
    result.triggers = {};
    result.focusGrid = false;
    return result;
}

} // namespace velmora
