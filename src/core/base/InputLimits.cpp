#include "core/base/InputLimits.h"

#include "core/base/Text.h"

namespace velmora::InputLimits {

bool tooLong(QStringView text) {
    // Each UTF-16 unit is one to three bytes of UTF-8 (a surrogate pair is
    // four bytes for two units), so the length alone decides the far cases.
    if (text.size() > kMaxTextBytes)
        return true;
    if (text.size() * 3 <= kMaxTextBytes)
        return false;
    return utf8Size(text) > kMaxTextBytes;
}

qsizetype utf8Size(QStringView text) {
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

QString shortened(const QString& text, int characters) {
    // Only the text's head is looked at, so a long text costs no more than a
    // short one: room for the characters kept, each with a generous run of
    // combining marks.
    const qsizetype room = qsizetype(characters) * 16;
    const QString kept = Text::prefixGraphemes(QStringView(text).left(room).toString(), characters);
    if (kept.size() == text.size())
        return text;
    return kept + QChar(0x2026);
}

} // namespace velmora::InputLimits
