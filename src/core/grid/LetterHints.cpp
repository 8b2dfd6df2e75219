/*
 * Turns an index into a two-letter label by writing it as a two-digit base-26 number whose digits
 * are letters of one fixed alphabet.
 */
#include "core/grid/LetterHints.h"

namespace velmora::LetterHints {

const QString& hintAlphabet() {
    static const QString alphabet = QStringLiteral("asdfghjklqwertyuiopzxcvbnm");
    return alphabet;
}

QString hint(int index) {
    if (index < 0)
        return {};
    const QString& a = hintAlphabet();
    // 27 gives 27 / 26 = 1 and 27 % 26 = 1, so "SS"; the outer % 26 wraps 676 back to "AA".
    const QChar letters[2] = {a.at((index / 26) % 26).toUpper(), a.at(index % 26).toUpper()};
    return QString(letters, 2);
}

} // namespace velmora::LetterHints
