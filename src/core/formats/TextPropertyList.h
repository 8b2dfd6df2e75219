#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace velmora::TextPropertyList {

/// True when `data` should be read as the old text form of property lists
/// rather than XML: its first character that is not white space (after an
/// optional UTF-8 byte order mark) is not "<", or the whole text is one
/// "<hex data>" value.
bool looksLikeText(const QByteArray& data);

/// Parses the old text form of property lists, in UTF-8:
///   arrays "( a, b )" (a comma may follow the last element),
///   dictionaries "{ key = value; }" (every pair ends with ";"; keys are
///   strings; a repeated key keeps its last value),
///   strings quoted with " or ' (escapes \a \b \f \n \r \t \v \\ \" \',
///   \ooo octal as Latin-1, \Uxxxx a UTF-16 unit; any other escaped
///   character stands for itself) or unquoted words of letters, digits and
///   "_$+/:.-",
///   data "<0fbd 77>" (pairs of hex digits, white space between them),
///   and comments "// ..." and "/* ... */".
/// Gives QVariantList, QVariantMap, QString and QByteArray values; the text
/// form has no numbers, booleans or dates (they stay strings). Exactly one
/// value, with nothing but white space and comments after it. Nothing (and
/// a message naming the line) for malformed input, input larger than
/// `PropertyList::kMaxBytes`, or values nested deeper than
/// `PropertyList::kMaxDepth` (the top value is at depth 0).
std::optional<QVariant> parse(const QByteArray& data, QString* error = nullptr);

} // namespace velmora::TextPropertyList
