/*
 * Builds the keyword list of an app and scores typed text against such lists. keywords() and Query
 * cut text with the same tokens(), and Query stems both sides with stemView(), so a change to
 * either helper affects app and query alike. entryWords() gathers raw words and phrases from a
 * desktop entry, which keywords() can take as its extra words and split. A Query drops stop words
 * and groups the rest by stem once; score() then looks up keyword stems and hands the sum to
 * scoreOf(). The word tables are filled on first use and constant afterwards.
 */
#include "core/search/AppKeywords.h"

#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/host/TypeIdentifiers.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <optional>
#include <vector>

namespace velmora::AppKeywords {
namespace {

// Takes a whole code point, so letters that need two UTF-16 units are judged correctly. isNumber()
// covers more than decimal digits: a character such as "½" also counts as part of a word.
bool isLetterOrNumber(char32_t c) {
    return QChar::isLetter(c) || QChar::isNumber(c);
}

/// Characters (graphemes) in `word`; ASCII words are counted by code unit.
qsizetype characterCount(QStringView word) {
    // An ASCII word has one character per code unit, so its size is the answer and the costlier
    // grapheme walk is left to other words.
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return word.size();
    qsizetype count = 0;
    Text::forEachGrapheme(word, [&count](QStringView) { ++count; });
    return count;
}

/// Inline forms of the two comparisons made for every keyword of every app
/// on each keystroke.
bool endsWith(QStringView word, QStringView suffix) {
    const qsizetype offset = word.size() - suffix.size();
    if (offset < 0)
        return false;
    for (qsizetype i = suffix.size() - 1; i >= 0; --i) {
        if (word[offset + i] != suffix[i])
            return false;
    }
    return true;
}

// Compares code units exactly. The size test comes first because this form of std::equal reads as
// many units from `b` as `a` has.
bool same(QStringView a, QStringView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

/// `value` as a list of strings; nothing when it is not a list or holds
/// anything other than strings.
std::optional<QStringList> stringList(const QVariant& value) {
    // A list of texts can arrive as a QStringList or as a QVariantList of strings, and both are
    // accepted.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& element : value.toList()) {
        // One element of another type rejects the whole list. Without the check toString() would
        // turn a number into text.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

/// `value` as a list of dictionaries; nothing when it is not a list or holds
/// anything other than dictionaries.
std::optional<QList<QVariantMap>> dictionaryList(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QVariantMap> dictionaries;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        dictionaries.append(element.toMap());
    }
    return dictionaries;
}

} // namespace

// The entries go through tokens() in keywords(), so a phrase such as "video call" ends up as two
// keywords. Keys must be spelled as the identifier reads once its prefix is removed.
const QHash<QString, QStringList>& categoryWords() {
    static const QHash<QString, QStringList> words = {
        {QStringLiteral("developer-tools"),
         {QStringLiteral("code"), QStringLiteral("coding"), QStringLiteral("program"),
          QStringLiteral("programming"), QStringLiteral("developer"), QStringLiteral("dev"),
          QStringLiteral("ide"), QStringLiteral("git"), QStringLiteral("terminal"),
          QStringLiteral("debug"), QStringLiteral("build"), QStringLiteral("script")}},
        {QStringLiteral("graphics-design"),
         {QStringLiteral("design"), QStringLiteral("draw"), QStringLiteral("drawing"),
          QStringLiteral("graphics"), QStringLiteral("illustrate"), QStringLiteral("image"),
          QStringLiteral("images"), QStringLiteral("photo"), QStringLiteral("photos"),
          QStringLiteral("picture"), QStringLiteral("vector"), QStringLiteral("ui")}},
        {QStringLiteral("photography"),
         {QStringLiteral("photo"), QStringLiteral("photos"), QStringLiteral("picture"),
          QStringLiteral("pictures"), QStringLiteral("image"), QStringLiteral("images"),
          QStringLiteral("camera"), QStringLiteral("raw"), QStringLiteral("edit")}},
        {QStringLiteral("video"),
         {QStringLiteral("video"), QStringLiteral("videos"), QStringLiteral("movie"),
          QStringLiteral("movies"), QStringLiteral("film"), QStringLiteral("edit"),
          QStringLiteral("record"), QStringLiteral("clip")}},
        {QStringLiteral("productivity"),
         {QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("todo"),
          QStringLiteral("tasks"), QStringLiteral("write"), QStringLiteral("writing"),
          QStringLiteral("docs"), QStringLiteral("documents"), QStringLiteral("plan"),
          QStringLiteral("calendar"), QStringLiteral("office")}},
        {QStringLiteral("business"),
         {QStringLiteral("work"), QStringLiteral("office"), QStringLiteral("meeting"),
          QStringLiteral("meetings"), QStringLiteral("call"), QStringLiteral("team"),
          QStringLiteral("chat"), QStringLiteral("spreadsheet"), QStringLiteral("presentation")}},
        {QStringLiteral("social-networking"),
         {QStringLiteral("chat"), QStringLiteral("message"), QStringLiteral("messages"),
          QStringLiteral("messaging"), QStringLiteral("call"), QStringLiteral("video call"),
          QStringLiteral("meeting"), QStringLiteral("talk"), QStringLiteral("friends"),
          QStringLiteral("social")}},
        {QStringLiteral("music"),
         {QStringLiteral("music"), QStringLiteral("audio"), QStringLiteral("song"),
          QStringLiteral("songs"), QStringLiteral("listen"), QStringLiteral("sound"),
          QStringLiteral("podcast")}},
        {QStringLiteral("entertainment"),
         {QStringLiteral("watch"), QStringLiteral("tv"), QStringLiteral("movies"),
          QStringLiteral("stream"), QStringLiteral("fun")}},
        {QStringLiteral("utilities"),
         {QStringLiteral("utility"), QStringLiteral("utilities"), QStringLiteral("tool"),
          QStringLiteral("tools"), QStringLiteral("system"), QStringLiteral("disk"),
          QStringLiteral("clean"), QStringLiteral("monitor")}},
        {QStringLiteral("finance"),
         {QStringLiteral("money"), QStringLiteral("bank"), QStringLiteral("budget"),
          QStringLiteral("finance"), QStringLiteral("invoice"), QStringLiteral("stocks")}},
        {QStringLiteral("education"),
         {QStringLiteral("learn"), QStringLiteral("study"), QStringLiteral("school"),
          QStringLiteral("course")}},
        {QStringLiteral("reference"),
         {QStringLiteral("dictionary"), QStringLiteral("lookup"), QStringLiteral("reference"),
          QStringLiteral("docs")}},
        {QStringLiteral("weather"), {QStringLiteral("weather"), QStringLiteral("forecast")}},
        {QStringLiteral("travel"),
         {QStringLiteral("travel"), QStringLiteral("trip"), QStringLiteral("flight")}},
        {QStringLiteral("navigation"),
         {QStringLiteral("map"), QStringLiteral("maps"), QStringLiteral("directions")}},
        {QStringLiteral("healthcare-fitness"),
         {QStringLiteral("health"), QStringLiteral("fitness"), QStringLiteral("workout")}},
        {QStringLiteral("news"),
         {QStringLiteral("news"), QStringLiteral("read"), QStringLiteral("articles")}},
        {QStringLiteral("books"),
         {QStringLiteral("books"), QStringLiteral("read"), QStringLiteral("reading"),
          QStringLiteral("ebook")}},
        {QStringLiteral("games"),
         {QStringLiteral("game"), QStringLiteral("games"), QStringLiteral("play")}},
    };
    return words;
}

// Words in a row are separated by spaces, so unlike categoryWords() this table cannot hold
// phrases. entryWords() looks categories up exactly, including case.
const QHash<QString, QStringList>& desktopCategoryWords() {
    // The words people type for what such apps do; several forms where the
    // stemmer does not join them ("meeting" and "meetings").
    static const struct {
        const char* category;
        const char* words;
    } rows[] = {
        // Main categories.
        {"AudioVideo", "audio video media multimedia"},
        {"Audio", "audio sound music listen"},
        {"Video", "video videos movie movies film watch"},
        {"Development", "code coding program programming develop developer development dev "
                        "software"},
        {"Education", "learn learning study education school"},
        {"Game", "game games play"},
        {"Graphics", "graphics image images picture pictures"},
        {"Network", "internet network online"},
        {"Office", "office document documents docs"},
        {"Science", "science research"},
        {"Settings", "settings preferences configure configuration"},
        {"System", "system"},
        {"Utility", "utility utilities tool tools"},
        // Additional categories.
        {"Building", "build compile"},
        {"Debugger", "debug debugger"},
        {"IDE", "code coding ide editor programming"},
        {"GUIDesigner", "design interface ui"},
        {"Profiling", "profile profiler performance"},
        {"RevisionControl", "git version revision"},
        {"Translation", "translate translation"},
        {"WebDevelopment", "web html website"},
        {"Calendar", "calendar schedule appointment appointments events"},
        {"ContactManagement", "contacts address"},
        {"Database", "database data sql"},
        {"Dictionary", "dictionary definition thesaurus lookup"},
        {"Chart", "chart charts graph"},
        {"Email", "email mail inbox"},
        {"Finance", "money finance budget bank accounting"},
        {"FlowChart", "flowchart diagram diagrams"},
        {"ProjectManagement", "project projects plan planning tasks todo"},
        {"Presentation", "presentation presentations slides slideshow"},
        {"Spreadsheet", "spreadsheet spreadsheets table tables"},
        {"WordProcessor", "write writing word document documents text"},
        {"TextEditor", "text editor edit"},
        {"TextTools", "text"},
        {"VectorGraphics", "vector illustration"},
        {"RasterGraphics", "paint painting photo photos retouch edit"},
        {"3DGraphics", "3d modeling render"},
        {"Scanning", "scan scanner"},
        {"OCR", "ocr"},
        {"Photography", "photo photos photography picture pictures camera"},
        {"Publishing", "publish publishing layout"},
        {"Viewer", "view viewer"},
        {"DesktopSettings", "settings"},
        {"HardwareSettings", "settings hardware"},
        {"Printing", "print printer printing"},
        {"PackageManager", "package packages install software updates"},
        {"InstantMessaging", "chat message messages messaging"},
        {"Chat", "chat message messages messaging talk"},
        {"IRCClient", "chat irc"},
        {"Feed", "feed feeds rss news"},
        {"FileTransfer", "transfer download upload ftp"},
        {"News", "news articles"},
        {"P2P", "torrent p2p"},
        {"RemoteAccess", "remote ssh vnc"},
        {"Telephony", "call calls phone voip"},
        {"VideoConference", "call calls meeting meetings video conference"},
        {"WebBrowser", "browser web internet website browse"},
        {"Midi", "midi"},
        {"Mixer", "mixer volume sound"},
        {"Sequencer", "sequencer music"},
        {"Tuner", "tuner radio"},
        {"TV", "tv television watch"},
        {"AudioVideoEditing", "edit editing editor"},
        {"Player", "play player"},
        {"Recorder", "record recording recorder"},
        {"DiscBurning", "burn disc cd dvd"},
        {"Math", "math maths mathematics"},
        {"Astronomy", "astronomy"},
        {"Maps", "map maps directions navigation"},
        {"Archiving", "archive archives zip compress extract"},
        {"Compression", "compress zip archive"},
        {"FileManager", "folder folders manager browse"},
        {"TerminalEmulator", "terminal shell console command"},
        {"Filesystem", "disk disks filesystem partition"},
        {"Monitor", "monitor processes"},
        {"Security", "security password passwords encryption"},
        {"Accessibility", "accessibility"},
        {"Calculator", "calculator calculate"},
        {"Clock", "clock time timer alarm"},
        {"Documentation", "help documentation manual docs"},
        {"Emulator", "emulator"},
        {"Engineering", "engineering cad"},
        {"Electronics", "electronics circuit"},
    };
    static const QHash<QString, QStringList> words = [] {
        QHash<QString, QStringList> table;
        for (const auto& row : rows)
            table.insert(QString::fromLatin1(row.category),
                         QString::fromLatin1(row.words).split(u' ', Qt::SkipEmptyParts));
        return table;
    }();
    return words;
}

// The result is raw: the generic name stays one phrase, and words can repeat when categories
// overlap, as "docs" does for Office and Documentation. For the categories Utility and TextEditor
// the list ends with utility, utilities, tool, tools, text, editor, edit, write, writing. A
// category without a row adds nothing.
QStringList entryWords(const QString& genericName, const QStringList& categories,
                       const QStringList& keywords) {
    QStringList words;
    if (!genericName.isEmpty())
        words.append(genericName);
    words.append(keywords);
    for (const QString& category : categories)
        words.append(desktopCategoryWords().value(category));
    // A plain text editor is where one writes; an editor of a development
    // environment is where one codes, and does not answer "writing".
    if (categories.contains(QLatin1String("TextEditor")) &&
        !categories.contains(QLatin1String("Development")) &&
        !categories.contains(QLatin1String("IDE")))
        words << QStringLiteral("write") << QStringLiteral("writing");
    return words;
}

// The category decides at once; the name is consulted when it is absent. "Sound Settings" and
// plain "preferences" count, while "Settings Editor" does not.
bool isSettingsDialog(const QString& name, const QStringList& categories) {
    if (categories.contains(QLatin1String("Settings")))
        return true;
    const QString trimmed = Text::trimmedSpaces(name);
    return trimmed.endsWith(QLatin1String("Settings"), Qt::CaseInsensitive) ||
           trimmed.endsWith(QLatin1String("Preferences"), Qt::CaseInsensitive);
}

// Query compares whole lower-cased tokens with these before stemming, so an entry must be lower
// case and inflected forms need their own entry, as "file" and "files" have. "open my files"
// leaves no meaningful word and scores 0.
const QSet<QString>& stopWords() {
    static const QSet<QString> words = {
        QStringLiteral("a"),         QStringLiteral("an"),          QStringLiteral("the"),
        QStringLiteral("to"),        QStringLiteral("my"),          QStringLiteral("for"),
        QStringLiteral("and"),       QStringLiteral("or"),          QStringLiteral("app"),
        QStringLiteral("apps"),      QStringLiteral("application"), QStringLiteral("open"),
        QStringLiteral("launch"),    QStringLiteral("start"),       QStringLiteral("run"),
        QStringLiteral("with"),      QStringLiteral("in"),          QStringLiteral("on"),
        QStringLiteral("of"),        QStringLiteral("some"),        QStringLiteral("that"),
        QStringLiteral("can"),       QStringLiteral("i"),           QStringLiteral("want"),
        QStringLiteral("something"), QStringLiteral("files"),       QStringLiteral("file"),
    };
    return words;
}

QStringList tokens(const QString& text) {
    QString lower = text.toLower();
    // Words are compared in composed form, so that a name written with
    // decomposed accents (as file names often are) matches the word typed.
    if (!std::all_of(lower.begin(), lower.end(), [](QChar c) { return c.unicode() < 0x80; }))
        lower = lower.normalized(QString::NormalizationForm_C);
    QStringList words;
    // `begin` is the offset where the open word starts, -1 while none is open; `end` lies just
    // past its last character. Both count UTF-16 units, whereas `characters` counts graphemes, so
    // an accented letter of two units is one character for the length rule.
    qsizetype begin = -1;
    qsizetype end = 0;
    int characters = 0;
    const auto finishWord = [&] {
        if (begin >= 0 && characters >= 2)
            words.append(lower.mid(begin, end - begin));
        begin = -1;
        characters = 0;
    };
    Text::forEachGrapheme(lower, [&](QStringView character) {
        // The first code point decides for the whole grapheme, so a letter followed by combining
        // marks stays inside its word instead of splitting it.
        if (isLetterOrNumber(Text::firstCodePoint(character))) {
            // The offset comes from pointer arithmetic, which relies on the graphemes being views
            // into `lower`; the string must not be changed during the walk.
            const qsizetype offset = character.data() - lower.constData();
            if (begin < 0)
                begin = offset;
            end = offset + character.size();
            ++characters;
        } else {
            finishWord();
        }
    });
    // No separator follows the last word, so it is closed here; without this "photo editor" would
    // lose "editor".
    finishWord();
    return words;
}

// At most one suffix is removed, and the order matters: "ers" and "es" stand before the "s" they
// end in. "drawing" becomes "draw" and "movies" becomes "movi", while "movie" stays as it is, so a
// word table has to list both forms to match either. "meetings" loses its "s" and keeps "ing". The
// result points into `word`, whose characters must outlive it.
QStringView stemView(QStringView word) {
    static constexpr QStringView suffixes[] = {u"ing", u"ers", u"es", u"er", u"s", u"ed"};
    qsizetype length = -1; // counted once, when some suffix fits
    for (const QStringView suffix : suffixes) {
        if (!endsWith(word, suffix))
            continue;
        if (length < 0)
            length = characterCount(word);
        // At least three characters must remain. When they would not, the loop goes on to later
        // suffixes: "uses" has 4 characters, too few to lose "es" (4 > 4 fails), but it can lose
        // "s" (4 > 3) and becomes "use". Chopping by suffix size is right in code units because
        // the suffixes are ASCII.
        if (length > suffix.size() + 2)
            return word.chopped(suffix.size());
    }
    return word;
}

QString stem(const QString& word) {
    const QStringView stemmed = stemView(word);
    return stemmed.size() == word.size() ? word : stemmed.toString();
}

QStringList keywords(const QString& name, const QVariantMap& info, const QStringList& extra) {
    QStringList words;
    const auto addTokens = [&words](const QString& text) { words.append(tokens(text)); };
    addTokens(name);

    const QVariant category = info.value(QStringLiteral("LSApplicationCategoryType"));
    if (category.typeId() == QMetaType::QString) {
        QString key = category.toString();
        // For example "public.app-category.action-games" becomes "action-games" and then "games".
        // A category missing from the table adds no words.
        key.remove(QStringLiteral("public.app-category."));
        if (key.endsWith(QStringLiteral("-games")))
            key = QStringLiteral("games");
        const auto found = categoryWords().constFind(key);
        if (found != categoryWords().constEnd()) {
            for (const QString& word : *found)
                addTokens(word);
        }
    }

    // One entry that is not a dictionary makes dictionaryList() return nothing, and then no
    // document type is read.
    const auto documentTypes = dictionaryList(info.value(QStringLiteral("CFBundleDocumentTypes")));
    if (documentTypes) {
        // The type database may be absent. Type names and extensions are still taken then; just
        // the content types below are passed over.
        const auto database = Shared<TypeIdentifiers>::find();
        for (const QVariantMap& type : *documentTypes) {
            const QVariant typeName = type.value(QStringLiteral("CFBundleTypeName"));
            if (typeName.typeId() == QMetaType::QString)
                addTokens(typeName.toString());
            if (const auto extensions =
                    stringList(type.value(QStringLiteral("CFBundleTypeExtensions")))) {
                // Extensions are added whole rather than through tokens(), lower-cased so that
                // "JPG" and "jpg" become the same keyword. The wildcard says nothing of what the
                // app handles.
                for (const QString& extension : *extensions) {
                    if (extension != QLatin1String("*"))
                        words.append(extension.toLower());
                }
            }
            const auto contentTypes = stringList(type.value(QStringLiteral("LSItemContentTypes")));
            if (contentTypes && database) {
                for (const QString& identifier : *contentTypes) {
                    const auto known = database->lookup(identifier);
                    if (!known)
                        continue;
                    // Extension and description are independent optionals, so a type with just one
                    // of them still contributes.
                    if (known->preferredFilenameExtension &&
                        !known->preferredFilenameExtension->isEmpty())
                        words.append(known->preferredFilenameExtension->toLower());
                    if (known->localizedDescription)
                        addTokens(*known->localizedDescription);
                }
            }
        }
    }

    for (const QString& word : extra)
        addTokens(word);
    // Sorted and distinct, held in exactly the room they take: a set would
    // reserve a table of its own for each app.
    std::sort(words.begin(), words.end());
    // std::unique removes equal neighbours, so it needs the sort above; a word from both the name
    // and the category is then kept once.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    words.squeeze();
    return words;
}

// insert() returns the position of the equal word already in the pool, or of the one just added,
// and assigning from it makes the QString share that buffer. The text does not change, so a sorted
// list stays sorted. The buffers are reference-counted and outlive the pool if a list still uses
// them.
void share(QStringList& words, QSet<QString>& pool) {
    for (QString& word : words)
        word = *pool.insert(word);
}

// `words_` must be complete before stems are taken, because `stems_` and the keys of `index_` are
// views into its strings; altering the list later could leave them dangling. "edit editing photos"
// gives the stems edit and photo with counts 2 and 1.
Query::Query(const QString& text) : words_(tokens(text)) {
    words_.removeIf([](const QString& word) { return stopWords().contains(word); });
    // The distinct stems of the query, each with how many of its words have
    // it. A typed query has a handful of words and a linear scan is fastest;
    // a long text (a pasted question or a link) goes through a hash so the
    // work stays linear in its length.
    large_ = words_.size() > 16;
    for (const QString& word : std::as_const(words_)) {
        const QStringView stemmed = stemView(word);
        int index = find(stemmed);
        if (index < 0) {
            // A new stem gets the next position. `stems_` and `counts_` are parallel and must grow
            // together, with `index_` holding the same position for long queries.
            index = int(stems_.size());
            stems_.push_back(stemmed);
            counts_.push_back(0);
            if (large_)
                index_.insert(stemmed, index);
        }
        ++counts_[size_t(index)];
    }
}

// Follows the way the constructor filled the tables: `index_` stays empty for queries of up to 16
// words, so the hash must not be asked for those.
int Query::find(QStringView stem) const {
    if (large_)
        return index_.value(stem, -1);
    const auto found =
        std::find_if(stems_.begin(), stems_.end(), [&](QStringView s) { return same(s, stem); });
    return found == stems_.end() ? -1 : int(found - stems_.begin());
}

// Walks the app's keywords once and marks the query stems they hit. For the query "edit photos"
// and the keywords edit, photo, photos, the stem photo is met twice but counted once, giving 2
// hits for 2 words.
int Query::score(const QStringList& keywords) const {
    if (words_.isEmpty())
        return 0;
    // Which of the query's stems some keyword shares, each counted once.
    std::vector<bool> matched(stems_.size(), false);
    size_t unmatched = stems_.size();
    int hits = 0;
    for (const QString& keyword : keywords) {
        const int i = find(stemView(keyword));
        if (i >= 0 && !matched[size_t(i)]) {
            matched[size_t(i)] = true;
            // Adds the number of query words behind the stem, not 1, because scoreOf() compares
            // hits with the full word count: "edit editing photos" needs 2 of 3 and reaches that
            // with the keyword edit alone.
            hits += counts_[size_t(i)];
            // Once each stem is found no further keyword can raise the score, so the rest need not
            // be stemmed.
            if (--unmatched == 0)
                break;
        }
    }
    return scoreOf(hits);
}

// Adding 1 before halving rounds up: 3 words need 2 hits and 5 need 3. With 5 words, 2 hits give 0
// and 3 hits give 3.
int Query::scoreOf(int hits) const {
    const int words = int(words_.size());
    const int need = words <= 2 ? words : (words + 1) / 2;
    return hits < need ? 0 : hits;
}

// Reads the query anew on each call, so scoring many keyword sets is cheaper with one Query that
// is reused.
int score(const QString& query, const QStringList& keywords) {
    return Query(query).score(keywords);
}

} // namespace velmora::AppKeywords
