#include "app/Prefs.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <limits>
#include <utility>

namespace velmora {

namespace {

template <typename E, size_t N> using Names = std::array<std::pair<E, const char*>, N>;

const Names<Prefs::Corner, 5> kCorners{{{Prefs::Corner::off, "off"},
                                        {Prefs::Corner::topLeft, "topLeft"},
                                        {Prefs::Corner::topRight, "topRight"},
                                        {Prefs::Corner::bottomLeft, "bottomLeft"},
                                        {Prefs::Corner::bottomRight, "bottomRight"}}};
const Names<Prefs::Mode, 2> kModes{
    {{Prefs::Mode::fullScreen, "fullScreen"}, {Prefs::Mode::compact, "compact"}}};
const Names<Prefs::Style, 2> kStyles{
    {{Prefs::Style::glass, "glass"}, {Prefs::Style::classic, "classic"}}};
const Names<Prefs::Backdrop, 3> kBackdrops{{{Prefs::Backdrop::blur, "blur"},
                                            {Prefs::Backdrop::dim, "dim"},
                                            {Prefs::Backdrop::image, "image"}}};
const Names<Prefs::Scroll, 2> kScrolls{
    {{Prefs::Scroll::paged, "paged"}, {Prefs::Scroll::vertical, "vertical"}}};
const Names<Prefs::SmartList, 5> kSmartLists{{{Prefs::SmartList::off, "off"},
                                              {Prefs::SmartList::suggested, "suggested"},
                                              {Prefs::SmartList::recent, "recent"},
                                              {Prefs::SmartList::mostUsed, "mostUsed"},
                                              {Prefs::SmartList::newest, "newest"}}};
const Names<Prefs::IconStyle, 4> kIconStyles{{{Prefs::IconStyle::standard, "standard"},
                                              {Prefs::IconStyle::dark, "dark"},
                                              {Prefs::IconStyle::tinted, "tinted"},
                                              {Prefs::IconStyle::clear, "clear"}}};

template <typename E, size_t N> QString nameOf(const Names<E, N>& names, E value) {
    for (const auto& [e, name] : names)
        if (e == value)
            return QString::fromLatin1(name);
    return {};
}

template <typename E, size_t N>
std::optional<E> caseNamed(const Names<E, N>& names, const QString& text) {
    for (const auto& [e, name] : names)
        if (text == QLatin1String(name))
            return e;
    return std::nullopt;
}

template <typename E, size_t N> QList<E> casesOf(const Names<E, N>& names) {
    QList<E> out;
    for (const auto& entry : names)
        out.append(entry.first);
    return out;
}

template <typename E> const auto& namesFor();
template <> const auto& namesFor<Prefs::Corner>() {
    return kCorners;
}
template <> const auto& namesFor<Prefs::Mode>() {
    return kModes;
}
template <> const auto& namesFor<Prefs::Style>() {
    return kStyles;
}
template <> const auto& namesFor<Prefs::Backdrop>() {
    return kBackdrops;
}
template <> const auto& namesFor<Prefs::Scroll>() {
    return kScrolls;
}
template <> const auto& namesFor<Prefs::SmartList>() {
    return kSmartLists;
}
template <> const auto& namesFor<Prefs::IconStyle>() {
    return kIconStyles;
}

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
    return Prefs::fromRawValue<E>(v.toString());
}

std::optional<WorkspaceSession::CloseApps> readCloseApps(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    return WorkspaceSession::closeAppsFromText(v.toString());
}

std::optional<ShakeDetector::Sensitivity> readSensitivity(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    return ShakeDetector::sensitivityNamed(v.toString());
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

QString Prefs::rawValue(Corner value) {
    return nameOf(kCorners, value);
}
QString Prefs::rawValue(Mode value) {
    return nameOf(kModes, value);
}
QString Prefs::rawValue(Style value) {
    return nameOf(kStyles, value);
}
QString Prefs::rawValue(Backdrop value) {
    return nameOf(kBackdrops, value);
}
QString Prefs::rawValue(Scroll value) {
    return nameOf(kScrolls, value);
}
QString Prefs::rawValue(SmartList value) {
    return nameOf(kSmartLists, value);
}
QString Prefs::rawValue(IconStyle value) {
    return nameOf(kIconStyles, value);
}

template <typename E> std::optional<E> Prefs::fromRawValue(const QString& text) {
    return caseNamed(namesFor<E>(), text);
}

template <typename E> QList<E> Prefs::allCases() {
    return casesOf(namesFor<E>());
}

template std::optional<Prefs::Corner> Prefs::fromRawValue<Prefs::Corner>(const QString&);
template std::optional<Prefs::Mode> Prefs::fromRawValue<Prefs::Mode>(const QString&);
template std::optional<Prefs::Style> Prefs::fromRawValue<Prefs::Style>(const QString&);
template std::optional<Prefs::Backdrop> Prefs::fromRawValue<Prefs::Backdrop>(const QString&);
template std::optional<Prefs::Scroll> Prefs::fromRawValue<Prefs::Scroll>(const QString&);
template std::optional<Prefs::SmartList> Prefs::fromRawValue<Prefs::SmartList>(const QString&);
template std::optional<Prefs::IconStyle> Prefs::fromRawValue<Prefs::IconStyle>(const QString&);
template QList<Prefs::Corner> Prefs::allCases<Prefs::Corner>();
template QList<Prefs::Mode> Prefs::allCases<Prefs::Mode>();
template QList<Prefs::Style> Prefs::allCases<Prefs::Style>();
template QList<Prefs::Backdrop> Prefs::allCases<Prefs::Backdrop>();
template QList<Prefs::Scroll> Prefs::allCases<Prefs::Scroll>();
template QList<Prefs::SmartList> Prefs::allCases<Prefs::SmartList>();
template QList<Prefs::IconStyle> Prefs::allCases<Prefs::IconStyle>();

QJsonObject Prefs::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("hasSeenWelcome"), hasSeenWelcome);
    o.insert(QStringLiteral("showInDock"), showInDock);
    o.insert(QStringLiteral("showMenuIcon"), showMenuIcon);
    o.insert(QStringLiteral("toggleShortcut"), toggleShortcut.toJson());
    o.insert(QStringLiteral("f4Key"), f4Key);
    o.insert(QStringLiteral("pinch"), pinch);
    o.insert(QStringLiteral("hotCorner"), rawValue(hotCorner));
    o.insert(QStringLiteral("mode"), rawValue(mode));
    o.insert(QStringLiteral("coverMenuBar"), coverMenuBar);
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("iconSize"), iconSize);
    o.insert(QStringLiteral("showLabels"), showLabels);
    o.insert(QStringLiteral("style"), rawValue(style));
    o.insert(QStringLiteral("backdrop"), rawValue(backdrop));
    if (backdropImage)
        o.insert(QStringLiteral("backdropImage"), *backdropImage);
    o.insert(QStringLiteral("scroll"), rawValue(scroll));
    o.insert(QStringLiteral("smartList"), rawValue(smartList));
    o.insert(QStringLiteral("hints"), hints);
    o.insert(QStringLiteral("showWorkspaceBar"), showWorkspaceBar);
    o.insert(QStringLiteral("iconStyle"), rawValue(iconStyle));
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
    o.insert(QStringLiteral("closeApps"), WorkspaceSession::text(closeApps));
    o.insert(QStringLiteral("lumenperch"), lumenperch);
    o.insert(QStringLiteral("iCloudSync"), iCloudSync);
    o.insert(QStringLiteral("checkUpdates"), checkUpdates);
    o.insert(QStringLiteral("gameController"), gameController);
    o.insert(QStringLiteral("askUseModel"), askUseModel);
    o.insert(QStringLiteral("askShortcut"), askShortcut.toJson());
    o.insert(QStringLiteral("learnHabits"), learnHabits);
    o.insert(QStringLiteral("dismissedHabits"), stringArray(dismissedHabits));
    o.insert(QStringLiteral("deskHistory"), deskHistory);
    o.insert(QStringLiteral("timeMachineShortcut"), timeMachineShortcut.toJson());
    o.insert(QStringLiteral("moraMotion"), moraMotion);
    o.insert(QStringLiteral("shakeToOpen"), shakeToOpen);
    o.insert(QStringLiteral("shakeSensitivity"), ShakeDetector::rawValue(shakeSensitivity));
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
    take(o, "closeApps", p.closeApps, readCloseApps);
    take(o, "lumenperch", p.lumenperch, readBool);
    take(o, "iCloudSync", p.iCloudSync, readBool);
    take(o, "checkUpdates", p.checkUpdates, readBool);
    take(o, "gameController", p.gameController, readBool);
    take(o, "askUseModel", p.askUseModel, readBool);
    take(o, "askShortcut", p.askShortcut, readShortcut);
    take(o, "learnHabits", p.learnHabits, readBool);
    take(o, "dismissedHabits", p.dismissedHabits, readStrings);
    take(o, "deskHistory", p.deskHistory, readBool);
    take(o, "timeMachineShortcut", p.timeMachineShortcut, readShortcut);
    take(o, "moraMotion", p.moraMotion, readBool);
    take(o, "shakeToOpen", p.shakeToOpen, readBool);
    take(o, "shakeSensitivity", p.shakeSensitivity, readSensitivity);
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

QString Prefs::title(SmartList value) {
    switch (value) {
    case SmartList::off:
        return Localized::text(QStringLiteral("Off"));
    case SmartList::suggested:
        return Localized::text(QStringLiteral("Suggested for now"));
    case SmartList::recent:
        return Localized::text(QStringLiteral("Recently opened"));
    case SmartList::mostUsed:
        return Localized::text(QStringLiteral("Most used"));
    case SmartList::newest:
        return Localized::text(QStringLiteral("Newest apps"));
    }
    return {};
}

QString Prefs::title(Corner value) {
    switch (value) {
    case Corner::off:
        return Localized::text(QStringLiteral("Off"));
    case Corner::topLeft:
        return Localized::text(QStringLiteral("Top left"));
    case Corner::topRight:
        return Localized::text(QStringLiteral("Top right"));
    case Corner::bottomLeft:
        return Localized::text(QStringLiteral("Bottom left"));
    case Corner::bottomRight:
        return Localized::text(QStringLiteral("Bottom right"));
    }
    return {};
}

QString Prefs::title(IconStyle value) {
    switch (value) {
    case IconStyle::standard:
        return Localized::text(QStringLiteral("Standard"));
    case IconStyle::dark:
        return Localized::text(QStringLiteral("Dark"));
    case IconStyle::tinted:
        return Localized::text(QStringLiteral("Tinted"));
    case IconStyle::clear: {
        // Looked up under its own key ("Icon style: see-through icons"), so
        // that it can be translated apart from other uses of "Clear".
        const QString key = QStringLiteral("IconStyle.clear");
        const QString text = Localized::text(key);
        return text == key ? QStringLiteral("Clear") : text;
    }
    }
    return {};
}

QString Prefs::title(ShakeDetector::Sensitivity value) {
    return ShakeDetector::title(value);
}

QString Prefs::label(Mode value) {
    return Localized::text(value == Mode::fullScreen ? QStringLiteral("Full screen")
                                                     : QStringLiteral("Compact window"));
}

QString Prefs::label(Style value) {
    return Localized::text(value == Style::glass ? QStringLiteral("Liquid Glass")
                                                 : QStringLiteral("Classic"));
}

QString Prefs::label(Backdrop value) {
    switch (value) {
    case Backdrop::blur:
        return Localized::text(QStringLiteral("Blurred desktop"));
    case Backdrop::dim:
        return Localized::text(QStringLiteral("Dark"));
    case Backdrop::image:
        return Localized::text(QStringLiteral("Picture"));
    }
    return {};
}

QString Prefs::label(Scroll value) {
    return Localized::text(value == Scroll::paged ? QStringLiteral("Swipe between pages")
                                                  : QStringLiteral("One scrolling list"));
}

QString Prefs::label(WorkspaceSession::CloseApps value) {
    switch (value) {
    case WorkspaceSession::CloseApps::quit:
        return Localized::text(QStringLiteral("Quit them"));
    case WorkspaceSession::CloseApps::hide:
        return Localized::text(QStringLiteral("Hide them"));
    case WorkspaceSession::CloseApps::keep:
        return Localized::text(QStringLiteral("Leave them open"));
    }
    return {};
}

} // namespace velmora
