#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velmora::Pronunciation {

/// The pronunciation of a dictionary word (phones separated by spaces), or
/// none when the dictionary lacks it.
using Lookup = std::function<std::optional<QString>(const QString& word)>;

/// A pronunciation for `word` (lower case, letters and apostrophes) in the
/// phone set of the US English model: the dictionary's own; else the
/// dictionary's words it is made of ("libreoffice" is "libre" + "office"),
/// in as few pieces of at least three letters as possible; else one spelt
/// out by English letter-to-sound rules. Empty only for an empty word.
QString guess(const QString& word, const Lookup& lookup);

/// The letter-to-sound rules alone.
QString fromSpelling(const QString& word);

} // namespace velmora::Pronunciation
