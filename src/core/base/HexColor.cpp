#include "core/base/HexColor.h"

#include "core/base/LinkText.h"

namespace velmora {
namespace {

// Spaces and tabs: the space separators and the tab, not line breaks.
bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

std::optional<HexColor> HexColor::fromHex(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin < end && text.at(begin) == u'#')
        ++begin;
    if (end - begin != 6)
        return std::nullopt;

    // An unsigned base-16 reading of all six characters: one sign may lead,
    // and a negative value is only accepted when it is zero.
    qsizetype i = begin;
    bool negative = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negative = text.at(i) == u'-';
        ++i;
    }
    unsigned value = 0;
    for (; i < end; ++i) {
        const int d = LinkText::hexValue(text.at(i));
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(d);
    }
    if (negative && value != 0)
        return std::nullopt;
    return HexColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                    (value & 0xFF) / 255.0};
}

} // namespace velmora
