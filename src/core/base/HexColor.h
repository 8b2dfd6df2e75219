#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// An opaque sRGB colour read from a six-digit hexadecimal colour text, as a
/// folder stores its colour ("#0E9E99").
struct HexColor {
    double red = 0;   ///< 0...1
    double green = 0; ///< 0...1
    double blue = 0;  ///< 0...1

    bool operator==(const HexColor&) const = default;

    /// Spaces and tabs around the text and one leading "#" are ignored; the
    /// rest must be six hexadecimal digits (a leading "+" may stand for the
    /// first, "-" only before five zeros). Anything else gives nullopt.
    static std::optional<HexColor> fromHex(const QString& text);
};

} // namespace velmora
