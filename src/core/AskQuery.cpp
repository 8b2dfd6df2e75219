#include "core/AskQuery.h"

#include <QTextBoundaryFinder>

namespace velmora::AskQuery {
namespace {

/// Spaces, tabs and the other space separators; not line breaks.
bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isHorizontalSpace(s.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

std::optional<QString> parse(const QString& text) {
    const QString trimmed = trimHorizontal(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // The first user-perceived character must be the question mark itself: a
    // question mark carrying a combining mark is another character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype firstEnd = finder.toNextBoundary();
    const QStringView first = QStringView(trimmed).left(firstEnd);
    if (first != u"?" && first != u"\uFF1F")
        return std::nullopt;
    return trimHorizontal(trimmed.mid(firstEnd));
}

} // namespace velmora::AskQuery
