/*
 * Converts the grid's look settings to named themes and to and from JSON, and bounds their sizes.
 * Parsing checks types and case names but not ranges, so a parsed theme may hold extreme counts or
 * icon sizes until clamped is applied to it. Presets and the current look are built directly,
 * without either check.
 */
#include "app/Theme.h"

#include "core/base/Enumeration.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace velmora {

// The values follow the member order of LookRange, columns before rows, whereas Theme holds rows
// before columns.
const LookRange LookRange::fullScreen{3, 12, 2, 9, 48, 140};
const LookRange LookRange::compact{3, 10, 2, 8, 40, 110};

namespace {

Theme preset(const char* name, Prefs::Style style, Prefs::Backdrop backdrop,
             Prefs::IconStyle iconStyle, int rows, int columns, double iconSize, bool labels) {
    return Theme{Localized::text(QString::fromUtf8(name)),
                 style,
                 backdrop,
                 iconStyle,
                 rows,
                 columns,
                 iconSize,
                 labels};
}

template <typename E>
std::optional<E> requireCase(const QJsonObject& o, const QString& key, QString* error) {
    const auto text = Json::requireString(o, key, error);
    if (!text)
        return std::nullopt;
    const auto value = Enumeration::fromRawValue<E>(*text);
    // A text x under the key style that matches no case gives "x" is not a known value of style.
    // Passing both arguments in one arg call keeps a %2 inside the text from being replaced.
    if (!value && error)
        *error = QStringLiteral("\"%1\" is not a known value of %2").arg(*text, key);
    return value;
}

} // namespace

const QList<Theme>& Theme::presets() {
    using S = Prefs::Style;
    using B = Prefs::Backdrop;
    using I = Prefs::IconStyle;
    // Built on the first call and kept, so the names stay as Localized::text returned them then.
    static const QList<Theme> list = {
        preset("velmora Glass", S::glass, B::blur, I::standard, 5, 7, 88, true),
        preset("Classic Grid", S::classic, B::blur, I::standard, 5, 7, 80, true),
        preset("Midnight", S::glass, B::dim, I::dark, 5, 8, 76, true),
        preset("Monochrome", S::classic, B::dim, I::tinted, 5, 7, 84, false),
        preset("Big and simple", S::glass, B::blur, I::standard, 4, 5, 120, true),
        preset("Dense", S::classic, B::dim, I::standard, 7, 10, 60, false),
    };
    return list;
}

Theme Theme::current(const Prefs& prefs, const QString& name) {
    // The initializer is positional and must follow the field order of Theme; swapping rows and
    // columns would still compile, as both are integers.
    return Theme{name,       prefs.style,   prefs.backdrop, prefs.iconStyle,
                 prefs.rows, prefs.columns, prefs.iconSize, prefs.showLabels};
}

QJsonValue Theme::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    // Enumerations are stored by raw value, which requireCase turns back into a case, so changing
    // a raw value makes existing theme files fail to parse.
    o.insert(QStringLiteral("style"), Enumeration::rawValue(style));
    o.insert(QStringLiteral("backdrop"), Enumeration::rawValue(backdrop));
    o.insert(QStringLiteral("iconStyle"), Enumeration::rawValue(iconStyle));
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("iconSize"), iconSize);
    o.insert(QStringLiteral("showLabels"), showLabels);
    return o;
}

// Reading stops at the first key that fails, so the error describes one problem even when several
// keys are wrong.
std::optional<Theme> Theme::fromJson(const QJsonValue& json, QString* error) {
    if (!json.isObject()) {
        if (error)
            *error = QStringLiteral("a theme is a JSON object");
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto name = Json::requireString(o, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    const auto style = requireCase<Prefs::Style>(o, QStringLiteral("style"), error);
    if (!style)
        return std::nullopt;
    const auto backdrop = requireCase<Prefs::Backdrop>(o, QStringLiteral("backdrop"), error);
    if (!backdrop)
        return std::nullopt;
    const auto iconStyle = requireCase<Prefs::IconStyle>(o, QStringLiteral("iconStyle"), error);
    if (!iconStyle)
        return std::nullopt;
    const auto rows = Json::requireInteger(o, QStringLiteral("rows"), error);
    if (!rows)
        return std::nullopt;
    const auto columns = Json::requireInteger(o, QStringLiteral("columns"), error);
    if (!columns)
        return std::nullopt;
    const auto iconSize = Json::requireNumber(o, QStringLiteral("iconSize"), error);
    if (!iconSize)
        return std::nullopt;
    const auto showLabels = Json::requireBool(o, QStringLiteral("showLabels"), error);
    if (!showLabels)
        return std::nullopt;
    // Integers beyond an int are held at its ends here; `clamped` brings
    // them into the Look ranges.
    const auto toInt = [](qint64 v) {
        // A plain cast could wrap: 4294967301 rows would become 5 and look valid. Held at the end
        // it becomes 2147483647, which clamped brings to 9 for the full-screen range.
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    };
    return Theme{*name,        *style,          *backdrop, *iconStyle,
                 toInt(*rows), toInt(*columns), *iconSize, *showLabels};
}

// Changes a copy and leaves the name, the enumerations and the labels alone. With the compact
// range an icon size of 120 becomes 110, while 7 rows and 10 columns stay. Each minimum in the
// range must not exceed its maximum, as std::clamp requires.
Theme Theme::clamped(const LookRange& range) const {
    Theme theme = *this;
    theme.rows = std::clamp(rows, range.minRows, range.maxRows);
    theme.columns = std::clamp(columns, range.minColumns, range.maxColumns);
    theme.iconSize = std::clamp(iconSize, range.minIconSize, range.maxIconSize);
    return theme;
}

} // namespace velmora
