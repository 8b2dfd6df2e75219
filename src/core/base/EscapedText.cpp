/*
 * Builds the escaped copy in one pass over the UTF-16 units, so backslashes it adds are not
 * escaped again.
 */
#include "core/base/EscapedText.h"

namespace velmora::Text {

QString escapedControls(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            result += QStringLiteral("\\\\");
        else if (u == u'\n')
            result += QStringLiteral("\\n");
        else if (u == u'\r')
            result += QStringLiteral("\\r");
        else if (u == u'\t')
            result += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            result += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

} // namespace velmora::Text
