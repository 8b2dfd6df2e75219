#include "core/ask/AskResolve.h"

#include "core/base/Text.h"
#include "core/search/FuzzySearch.h"

#include <QUrl>

namespace velmora::AskResolve {
namespace {

// Strips only the ends, so the apostrophe inside a name stays. A string made up entirely of chars
// comes out empty, and the callers skip that case.
QString trimChars(const QString& s, QStringView chars) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && chars.contains(s.at(begin)))
        ++begin;
    while (end > begin && chars.contains(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

/// `s` begins with `prefix` and the prefix ends between two user-perceived
/// characters ("Café" written with a combining accent does not begin with
/// "Cafe").
bool beginsWith(const QString& s, const QString& prefix) {
    if (!s.startsWith(prefix))
        return false;
    if (s.size() == prefix.size() || prefix.isEmpty())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

// Each pass covers the whole list before the next begins, so an exact match on a late app beats a
// prefix match on an early one. Expects a non-empty name, since an empty one would be a prefix of
// the first app; bundleIDs filters those out.
std::optional<QString> resolve(const QString& name, const QList<AskApp>& apps) {
    for (const AskApp& app : apps) {
        if (Text::equalsIgnoringCase(app.id, name))
            return app.id;
    }
    for (const AskApp& app : apps) {
        if (Text::equalsIgnoringCase(app.name, name))
            return app.id;
    }
    const QString lowerName = name.toLower();
    for (const AskApp& app : apps) {
        const QString lowerApp = app.name.toLower();
        // The first test lets "visual" find "Visual Studio Code". The second lets "Slack app" find
        // "Slack", and its added space keeps "Notesy" from matching "Notes".
        if (beginsWith(lowerApp, lowerName) || beginsWith(lowerName, lowerApp + u' '))
            return app.id;
    }
    const QList<AskApp> ranked =
        FuzzySearch::rank(apps, name, [](const AskApp& app) -> const QString& { return app.name; });
    if (ranked.isEmpty())
        return std::nullopt;
    // The ranking returns apps without scores, so the best one is scored again. It is accepted at
    // 500 or more, or at exactly 300; a score of 400, for instance, is refused and the name stays
    // unresolved.
    const auto score = FuzzySearch::score(name, ranked.first().name);
    if (score && (*score >= 500 || *score == 300))
        return ranked.first().id;
    return std::nullopt;
}

// Judges a user-perceived character by its first code point, so a letter followed by a combining
// accent still counts as a letter.
bool isLetter(QStringView character) {
    return QChar::isLetter(Text::firstCodePoint(character));
}

/// A bare address: its host (the part before the first "/") holds a ".",
/// begins with a letter and ends in a label of two or more letters.
bool isBareAddress(const QString& word) {
    const QStringList pieces = word.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    const QString& host = pieces.first();
    if (!host.contains(u'.'))
        return false;
    const QStringList labels = host.split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return false;
    int characters = 0;
    bool allLetters = true;
    Text::forEachGrapheme(labels.last(), [&](QStringView c) {
        ++characters;
        allLetters = allLetters && isLetter(c);
    });
    // "example.com/page" passes with the last label "com". "3.5" fails because "5" is a single
    // character and no letter, and "e.g" fails because "g" is too short.
    if (characters < 2 || !allLetters)
        return false;
    bool firstIsLetter = false;
    bool seenFirst = false;
    Text::forEachGrapheme(host, [&](QStringView c) {
        if (!seenFirst)
            firstIsLetter = isLetter(c);
        seenFirst = true;
    });
    return firstIsLetter;
}

} // namespace

QStringList bundleIDs(const QStringList& names, const QList<AskApp>& apps) {
    QStringList result;
    for (const QString& raw : names) {
        const QString name = trimChars(raw.trimmed(), u"\"'.,");
        if (name.isEmpty())
            continue;
        const auto id = resolve(name, apps);
        // Two names can lead to the same app, such as its display name and its bundle ID; the
        // first occurrence fixes the position.
        if (id && !result.contains(*id))
            result.append(*id);
    }
    return result;
}

bool hasWebScheme(const QString& text) {
    return text.startsWith(QStringLiteral("http://")) ||
           text.startsWith(QStringLiteral("https://"));
}

bool isWebLink(const QString& text) {
    return hasWebScheme(text) && QUrl(text, QUrl::StrictMode).isValid();
}

QStringList urls(const QString& text) {
    QStringList links;
    QString word;
    // Handles the word collected so far and clears it before any return, so the next word starts
    // empty. Runs of white space produce empty words, which end here without effect.
    const auto finishWord = [&] {
        const QString trimmed = trimChars(word, u"\"'(),;");
        word.clear();
        if (trimmed.isEmpty())
            return;
        if (hasWebScheme(trimmed)) {
            if (isWebLink(trimmed))
                links.append(trimmed);
            return;
        }
        if (isBareAddress(trimmed))
            links.append(QStringLiteral("https://") + trimmed);
    };
    for (const QChar c : text) {
        if (c.isSpace())
            finishWord();
        else
            word.append(c);
    }
    // The last word has no white space after it and has to be finished by hand.
    finishWord();
    return links;
}

} // namespace velmora::AskResolve
