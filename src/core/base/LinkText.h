#pragma once

#include <QString>

#include <optional>

/// Pieces of link text read as written, before or beside what QUrl makes of it.
namespace velmora::LinkText {

/// The value of a hexadecimal digit; -1 for any other character.
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The value of a hexadecimal digit; -1 for any other character.
constexpr int hexValue(QChar c) {
    return c.unicode() < 0x80 ? hexValue(static_cast<char>(c.unicode())) : -1;
}

/// Strict percent-decoding: nothing when a "%" is not followed by two
/// hexadecimal digits or the decoded bytes are not UTF-8.
std::optional<QString> percentDecodedStrict(const QString& text);

/// The authority of `link` as written, between the "//" that follows the
/// scheme (ending at `afterScheme`) and the path, query or fragment, without
/// user information and port; a bracketed IPv6 host keeps its colons. None
/// when no "//" follows the scheme.
std::optional<QString> rawHost(const QString& link, qsizetype afterScheme);

} // namespace velmora::LinkText
