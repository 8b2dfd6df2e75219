#include "app/Prefs.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <utility>

namespace velmora {

namespace {

// Tolerant member readers: each gives none when the member is missing, null
// or not of the key's form, and the caller then keeps the default.

std::optional<bool> readBool(const QJsonValue& v) {
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<int> readInt(const QJsonValue& v) {
    if (!Json::isInteger(v))
        return std::nullopt;
    const double d = v.toDouble();
    if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(d);
}

std::optional<double> readDouble(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

std::optional<QString> readString(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<QStringList> readStrings(const QJsonValue& v) {
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : v.toArray()) {
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

std::optional<Shortcut> readShortcut(const QJsonValue& v) {
    return Shortcut::fromJson(v);
}

std::optional<QMap<QString, Shortcut>> readShortcutMap(const QJsonValue& v) {
    if (!v.isObject())
        return std::nullopt;
    QMap<QString, Shortcut> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const auto shortcut = Shortcut::fromJson(it.value());
        if (!shortcut)
            return std::nullopt;
        out.insert(it.key(), *shortcut);
    }
    return out;
}

template <typename E> std::optional<E> readCase(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    return Enumeration::fromRawValue<E>(v.toString());
}

/// Takes the member `key` into `field` when `read` accepts it.
template <typename T, typename Read>
void take(const QJsonObject& o, const char* key, T& field, Read read) {
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd() || it->isNull())
        return;
    if (auto value = read(*it))
        field = std::move(*value);
}

QJsonArray stringArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

} // namespace

QJsonObject Prefs::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("hasSeenWelcome"), hasSeenWelcome);
    o.insert(QStringLiteral("showInDock"), showInDock);
    o.insert(QStringLiteral("showMenuIcon"), showMenuIcon);
    o.insert(QStringLiteral("toggleShortcut"), toggleShortcut.toJson());
    o.insert(QStringLiteral("f4Key"), f4Key);
    o.insert(QStringLiteral("pinch"), pinch);
    o.insert(QStringLiteral("hotCorner"), Enumeration::rawValue(hotCorner));
    o.insert(QStringLiteral("mode"), Enumeration::rawValue(mode));
    o.insert(QStringLiteral("coverMenuBar"), coverMenuBar);
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("iconSize"), iconSize);
    o.insert(QStringLiteral("showLabels"), showLabels);
    o.insert(QStringLiteral("style"), Enumeration::rawValue(style));
    o.insert(QStringLiteral("backdrop"), Enumeration::rawValue(backdrop));
    if (backdropImage)
        o.insert(QStringLiteral("backdropImage"), *backdropImage);
    o.insert(QStringLiteral("scroll"), Enumeration::rawValue(scroll));
    o.insert(QStringLiteral("smartList"), Enumeration::rawValue(smartList));
    o.insert(QStringLiteral("hints"), hints);
    o.insert(QStringLiteral("showWorkspaceBar"), showWorkspaceBar);
    o.insert(QStringLiteral("iconStyle"), Enumeration::rawValue(iconStyle));
    o.insert(QStringLiteral("showBadges"), showBadges);
    o.insert(QStringLiteral("compactRows"), compactRows);
    o.insert(QStringLiteral("compactColumns"), compactColumns);
    o.insert(QStringLiteral("compactIconSize"), compactIconSize);
    o.insert(QStringLiteral("perDisplayLayouts"), perDisplayLayouts);
    o.insert(QStringLiteral("extraFolders"), stringArray(extraFolders));
    o.insert(QStringLiteral("protectedApps"), stringArray(protectedApps));
    QJsonObject shortcuts;
    for (auto it = workspaceShortcuts.begin(); it != workspaceShortcuts.end(); ++it)
        shortcuts.insert(it.key(), it.value().toJson());
    o.insert(QStringLiteral("workspaceShortcuts"), shortcuts);
    o.insert(QStringLiteral("readFocusDirectly"), readFocusDirectly);
    o.insert(QStringLiteral("closeApps"), Enumeration::rawValue(closeApps));
    o.insert(QStringLiteral("lumenperch"), lumenperch);
    o.insert(QStringLiteral("iCloudSync"), iCloudSync);
    o.insert(QStringLiteral("checkUpdates"), checkUpdates);
    o.insert(QStringLiteral("gameController"), gameController);
    o.insert(QStringLiteral("askUseModel"), askUseModel);
    o.insert(QStringLiteral("askModelURL"), askModelURL);
    o.insert(QStringLiteral("askModelName"), askModelName);
    o.insert(QStringLiteral("askShortcut"), askShortcut.toJson());
    o.insert(QStringLiteral("learnHabits"), learnHabits);
    o.insert(QStringLiteral("dismissedHabits"), stringArray(dismissedHabits));
    o.insert(QStringLiteral("deskHistory"), deskHistory);
    o.insert(QStringLiteral("timeMachineShortcut"), timeMachineShortcut.toJson());
    o.insert(QStringLiteral("moraMotion"), moraMotion);
    o.insert(QStringLiteral("shakeToOpen"), shakeToOpen);
    o.insert(QStringLiteral("shakeSensitivity"), Enumeration::rawValue(shakeSensitivity));
    o.insert(QStringLiteral("voice"), voice);
    o.insert(QStringLiteral("voiceShortcut"), voiceShortcut.toJson());
    o.insert(QStringLiteral("spotlight"), spotlight);
    return o;
}

std::optional<Prefs> Prefs::fromJson(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Prefs p;
    take(o, "hasSeenWelcome", p.hasSeenWelcome, readBool);
    take(o, "showInDock", p.showInDock, readBool);
    take(o, "showMenuIcon", p.showMenuIcon, readBool);
    take(o, "toggleShortcut", p.toggleShortcut, readShortcut);
    take(o, "f4Key", p.f4Key, readBool);
    take(o, "pinch", p.pinch, readBool);
    take(o, "hotCorner", p.hotCorner, readCase<Corner>);
    take(o, "mode", p.mode, readCase<Mode>);
    take(o, "coverMenuBar", p.coverMenuBar, readBool);
    take(o, "rows", p.rows, readInt);
    take(o, "columns", p.columns, readInt);
    take(o, "iconSize", p.iconSize, readDouble);
    take(o, "showLabels", p.showLabels, readBool);
    take(o, "style", p.style, readCase<Style>);
    take(o, "backdrop", p.backdrop, readCase<Backdrop>);
    take(o, "backdropImage", p.backdropImage, [](const QJsonValue& v) {
        return v.isString() ? std::optional<std::optional<QString>>(v.toString())
                            : std::optional<std::optional<QString>>();
    });
    take(o, "scroll", p.scroll, readCase<Scroll>);
    take(o, "smartList", p.smartList, readCase<SmartList>);
    take(o, "hints", p.hints, readBool);
    take(o, "showWorkspaceBar", p.showWorkspaceBar, readBool);
    take(o, "iconStyle", p.iconStyle, readCase<IconStyle>);
    take(o, "showBadges", p.showBadges, readBool);
    take(o, "compactRows", p.compactRows, readInt);
    take(o, "compactColumns", p.compactColumns, readInt);
    take(o, "compactIconSize", p.compactIconSize, readDouble);
    take(o, "perDisplayLayouts", p.perDisplayLayouts, readBool);
    take(o, "extraFolders", p.extraFolders, readStrings);
    take(o, "protectedApps", p.protectedApps, readStrings);
    take(o, "workspaceShortcuts", p.workspaceShortcuts, readShortcutMap);
    take(o, "readFocusDirectly", p.readFocusDirectly, readBool);
    take(o, "closeApps", p.closeApps, readCase<WorkspaceSession::CloseApps>);
    take(o, "lumenperch", p.lumenperch, readBool);
    take(o, "iCloudSync", p.iCloudSync, readBool);
    take(o, "checkUpdates", p.checkUpdates, readBool);
    take(o, "gameController", p.gameController, readBool);
    take(o, "askUseModel", p.askUseModel, readBool);
    take(o, "askModelURL", p.askModelURL, readString);
    take(o, "askModelName", p.askModelName, readString);
    take(o, "askShortcut", p.askShortcut, readShortcut);
    take(o, "learnHabits", p.learnHabits, readBool);
    take(o, "dismissedHabits", p.dismissedHabits, readStrings);
    take(o, "deskHistory", p.deskHistory, readBool);
    take(o, "timeMachineShortcut", p.timeMachineShortcut, readShortcut);
    take(o, "moraMotion", p.moraMotion, readBool);
    take(o, "shakeToOpen", p.shakeToOpen, readBool);
    take(o, "shakeSensitivity", p.shakeSensitivity, readCase<ShakeDetector::Sensitivity>);
    take(o, "voice", p.voice, readBool);
    take(o, "voiceShortcut", p.voiceShortcut, readShortcut);
    take(o, "spotlight", p.spotlight, readBool);
    return p;
}

std::optional<QByteArray> Prefs::encode() const {
    return Json::encodeCompact(toJson());
}

std::optional<Prefs> Prefs::decode(const QByteArray& data) {
    const auto json = Json::parse(data);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}

namespace {

/// The stored document when one is stored and reads; `unreadable` tells a
/// stored value that does not.
std::optional<Prefs> stored(const UserDefaults& defaults, bool* unreadable) {
    *unreadable = false;
    const QVariant value = defaults.value(Prefs::kDefaultsKey);
    if (!value.isValid())
        return std::nullopt;
    const auto data = defaults.data(Prefs::kDefaultsKey);
    auto prefs = data && data->size() <= Prefs::kMaxBytes ? Prefs::decode(*data) : std::nullopt;
    *unreadable = !prefs;
    return prefs;
}

} // namespace

Prefs Prefs::load(const UserDefaults& defaults) {
    bool unreadable = false;
    auto prefs = stored(defaults, &unreadable);
    if (unreadable)
        FileIO::reportStore(QStringLiteral("the settings (\"%1\") do not read; the defaults are "
                                           "used until they are changed.")
                                .arg(kDefaultsKey));
    return prefs.value_or(Prefs());
}

void Prefs::save(const Prefs& prefs, UserDefaults& defaults) {
    const auto data = prefs.encode();
    if (!data)
        return;
    bool unreadable = false;
    stored(defaults, &unreadable);
    if (unreadable) {
        // The user's old settings are kept beside, never replaced unseen.
        const QString aside = QStringLiteral("%1.unreadable-%2")
                                  .arg(kDefaultsKey)
                                  .arg(Clock::current().now().toMSecsSinceEpoch());
        defaults.setValue(aside, defaults.value(kDefaultsKey));
        FileIO::reportStore(
            QStringLiteral("the unreadable settings were kept as \"%1\".").arg(aside));
    }
    defaults.setValue(kDefaultsKey, *data);
}

} // namespace velmora
