#pragma once

#include <QString>

namespace velmora::Text {

/// `text` for one line of plain output: line feed, carriage return and tab
/// become "\n", "\r" and "\t", every other control character (C0, DEL,
/// C1, and the line and paragraph separators U+2028 and U+2029) becomes
/// "\u" and four hex digits, and a backslash becomes two, so that a name
/// read from outside can neither end the line nor be mistaken for an escape.
QString escapedControls(const QString& text);

} // namespace velmora::Text
