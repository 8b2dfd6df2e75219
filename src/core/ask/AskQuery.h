#pragma once

#include <QString>

#include <optional>

namespace velmora::AskQuery {

/// The question in the launcher's search text: the text after a leading "?"
/// (or the full-width U+FF1F), horizontal white space trimmed around both.
/// nullopt when the text is no question; "?" alone is the empty question.
/// Line breaks are not trimmed, so a text that begins with one is no question.
std::optional<QString> parse(const QString& text);

} // namespace velmora::AskQuery
