#pragma once

#include "app/Prefs.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

/// The ranges the Look settings allow for one grid mode; the values of an
/// imported theme are held inside them.
struct LookRange {
    int minColumns, maxColumns;
    int minRows, maxRows;
    double minIconSize, maxIconSize;

    /// Columns 3–12, rows 2–9, icon size 48–140.
    static const LookRange fullScreen;
    /// Columns 3–10, rows 2–8, icon size 40–110.
    static const LookRange compact;
};

/// A named set of the seven look settings of the grid, applied into the
/// settings and passed around as a ".velmoratheme" file: one JSON object
/// with exactly the eight keys below.
struct Theme {
    QString name;
    Prefs::Style style = Prefs::Style::glass;
    Prefs::Backdrop backdrop = Prefs::Backdrop::blur;
    Prefs::IconStyle iconStyle = Prefs::IconStyle::standard;
    int rows = 5;
    int columns = 7;
    double iconSize = 88;
    bool showLabels = true;

    bool operator==(const Theme&) const = default;

    /// The six built-in themes, in the order the Look settings list them.
    static const QList<Theme>& presets();

    /// The current look of `prefs` under `name`.
    static Theme current(const Prefs& prefs, const QString& name);

    /// The eight keys, enumerations by case name.
    QJsonValue toJson() const;
    /// Requires all eight keys with their types and known case names;
    /// further keys are ignored. `error` says what is wrong.
    static std::optional<Theme> fromJson(const QJsonValue& json, QString* error = nullptr);

    /// The theme with rows, columns and icon size held inside `range`.
    Theme clamped(const LookRange& range = LookRange::fullScreen) const;

    /// The largest theme file read.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
};

} // namespace velmora
