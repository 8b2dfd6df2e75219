#include "core/ask/AskQuery.h"

#include "core/base/Text.h"

#include <QTextBoundaryFinder>

namespace velmora::AskQuery {

std::optional<QString> parse(const QString& text) {
    const QString trimmed = Text::trimmedSpaces(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // The first user-perceived character must be the question mark itself: a
    // question mark carrying a combining mark is another character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype firstEnd = finder.toNextBoundary();
    const QStringView first = QStringView(trimmed).left(firstEnd);
    if (first != u"?" && first != u"\uFF1F")
        return std::nullopt;
    return Text::trimmedSpaces(trimmed.mid(firstEnd));
}

} // namespace velmora::AskQuery
