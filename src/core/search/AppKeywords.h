#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <vector>

/// Purpose words: finding an app by what it does ("edit photos", "video
/// call"). Each app gets a set of lower-case keywords from its name, its App
/// Store category and its document types; a query scores against such a set
/// by how many of its meaningful words share a stem with a keyword.
namespace velmora::AppKeywords {

/// Purpose words per App Store category, keyed by the category identifier
/// without "public.app-category.".
const QHash<QString, QStringList>& categoryWords();

/// Purpose words per freedesktop category of a desktop entry, main and
/// additional ("Development", "TextEditor", "WebBrowser"), keyed by the
/// category as the entry writes it. Categories that say nothing of a
/// purpose (toolkits, desktops, "X-" extensions) have none.
const QHash<QString, QStringList>& desktopCategoryWords();

/// The purpose words a desktop entry declares, to be given to `keywords` as
/// extra words: its generic name ("Text Editor"), its keywords and the
/// purpose words of each of its categories.
QStringList entryWords(const QString& genericName, const QStringList& categories,
                       const QStringList& keywords);

/// Whether a desktop entry is the settings dialog of an app rather than an
/// app: it lists the "Settings" category, or its name ends in "Settings" or
/// "Preferences". Such entries rank after the apps they configure.
bool isSettingsDialog(const QString& name, const QStringList& categories);

/// Words that carry no purpose and are dropped from queries.
const QSet<QString>& stopWords();

/// The lower-cased words of `text`: pieces between characters that are
/// neither letters nor numbers, of at least 2 characters, in order,
/// duplicates kept ("Video-Call & Chat!" gives video, call, chat).
QStringList tokens(const QString& text);

/// `word` without the first of the suffixes "ing", "ers", "es", "er", "s",
/// "ed" that it ends with while keeping at least 3 characters.
QString stem(const QString& word);
/// The same as a view of `word` (a stem is always a prefix of the word).
QStringView stemView(QStringView word);

/// The keyword set of an app: the words of `name`, of its category
/// ("LSApplicationCategoryType"; every "-games" sub-category counts as
/// games), of its document types ("CFBundleDocumentTypes": type names,
/// extensions other than "*", and the extension and description of each
/// content type the platform's type database knows) and of `extra`. Entries
/// of the wrong type contribute nothing. The words are distinct and sorted.
QStringList keywords(const QString& name, const QVariantMap& info, const QStringList& extra);

/// Makes each of `words` share its characters with the equal word in
/// `pool`, adding those it does not hold yet: the keywords of thousands of
/// apps repeat a few thousand words, which are then kept once.
void share(QStringList& words, QSet<QString>& pool);

/// The number of the query's meaningful words (tokens that are not stop
/// words) whose stem is the stem of some keyword, when that is all of them
/// for one or two words and at least half of them (rounded up) otherwise;
/// 0 otherwise.
int score(const QString& query, const QStringList& keywords);

/// A query read once, to be scored against many keyword sets as `score`
/// scores it: its meaningful words and their distinct stems. Not copied: it
/// keeps views of its own words.
class Query {
public:
    explicit Query(const QString& text);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    /// `score(text, keywords)`.
    int score(const QStringList& keywords) const;
    /// The score when `hits` of the meaningful words share a stem with a
    /// keyword.
    int scoreOf(int hits) const;
    /// True when the query has no meaningful word (it scores 0 everywhere).
    bool isEmpty() const { return words_.isEmpty(); }
    /// The distinct stems of the meaningful words, in order of first
    /// appearance, and how many of the words have each.
    const std::vector<QStringView>& stems() const { return stems_; }
    const std::vector<int>& counts() const { return counts_; }

private:
    /// The index of `stem` among `stems_`; -1 when it is none of them.
    int find(QStringView stem) const;

    QStringList words_;
    std::vector<QStringView> stems_;
    std::vector<int> counts_;
    bool large_ = false;
    QHash<QStringView, int> index_;
};

} // namespace velmora::AppKeywords
