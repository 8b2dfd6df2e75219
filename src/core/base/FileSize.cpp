/*
 * Turns a byte count into a short decimal-unit text: counts below 1000 return early with localized
 * wording, larger ones climb the unit table until the rounded value fits.
 */
#include "core/base/FileSize.h"

#include "core/base/Localized.h"

#include <QLocale>

#include <cmath>

namespace velmora::FileSize {

namespace {

struct Unit {
    const char* name;
    int decimals;
};

constexpr Unit kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}};

} // namespace

QString text(qint64 bytes) {
    if (bytes <= 0)
        return Localized::text(QStringLiteral("Zero KB"));
    if (bytes == 1)
        return Localized::text(QStringLiteral("1 byte"));
    if (bytes < 1000)
        return Localized::format(QStringLiteral("%@ bytes"), {QString::number(bytes)});
    double value = double(bytes) / 1000.0;
    size_t unit = 0;
    for (;;) {
        // Rounded as shown: 999.6 KB shows as "1 MB", not "1000 KB".
        const double scale = std::pow(10.0, kUnits[unit].decimals);
        const double shown = std::round(value * scale) / scale;
        // The last unit takes a value of any size, so the index never leaves the table: the
        // largest qint64 shows as "9223.37 PB".
        if (shown < 1000.0 || unit + 1 == std::size(kUnits)) {
            QString number = QLocale::c().toString(shown, 'f', kUnits[unit].decimals);
            // Without a point the zeros are significant: "20" KB must not become "2".
            if (number.contains(QLatin1Char('.'))) {
                while (number.endsWith(QLatin1Char('0')))
                    number.chop(1);
                if (number.endsWith(QLatin1Char('.')))
                    number.chop(1);
            }
            return number + QLatin1Char(' ') + QLatin1String(kUnits[unit].name);
        }
        // Divides the unrounded value, so rounding errors don't add up from unit to unit.
        value /= 1000.0;
        ++unit;
    }
}

} // namespace velmora::FileSize
