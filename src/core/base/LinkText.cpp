/*
 * Takes link text apart by scanning it: percent escapes become bytes and then text, and a host is
 * cut out between its delimiters. The two functions share no state.
 */
#include "core/base/LinkText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringView>

namespace velmora::LinkText {

std::optional<QString> percentDecodedStrict(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '%') {
            out += in.at(i);
            continue;
        }
        // Both digits must lie inside the text: "%4" fails here, while "%41" gives "A".
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexValue(in.at(i + 1));
        const int low = hexValue(in.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Decoded only once all bytes are joined, as one character may span several escapes ("%C3%A9"
    // is é). Stateless makes a sequence cut off at the end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = decoder.decode(out);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

std::optional<QString> rawHost(const QString& link, qsizetype afterScheme) {
    if (!QStringView(link).mid(afterScheme).startsWith(QLatin1String("//")))
        return std::nullopt;
    const qsizetype start = afterScheme + 2;
    qsizetype end = start;
    while (end < link.size() && link.at(end) != QLatin1Char('/') &&
           link.at(end) != QLatin1Char('?') && link.at(end) != QLatin1Char('#'))
        ++end;
    QString authority = link.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        authority = authority.mid(at + 1);
    // A "]" at the end means there is no port: "[::1]" stays whole, "[::1]:80" becomes "[::1]",
    // brackets kept.
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !authority.endsWith(QLatin1Char(']')))
        authority.truncate(colon);
    return authority;
}

} // namespace velmora::LinkText
