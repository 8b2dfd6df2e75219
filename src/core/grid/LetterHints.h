#pragma once

#include <QString>

namespace velmora::LetterHints {

/// The 26 hint letters: home row, top row, bottom row.
const QString& hintAlphabet();

/// The two upper-case letters that label item `index` in hints mode: 0 is
/// "AA", 1 "AS", 26 "SA"; hints repeat every 676 items. Empty for a negative
/// index.
QString hint(int index);

} // namespace velmora::LetterHints
