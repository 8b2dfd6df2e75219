/*
 * Builds a speech grammar as JSGF text, and the list of words it uses, from the phrase tables of
 * VoiceCommand and the caller's vocabulary. Names are split by words, then limited, freed of
 * repeats and sorted by spokenNames or spokenWords. Both jsgf and allWords draw on these same
 * helpers, which keeps the word list in step with the grammar. The sentence shapes in jsgf follow
 * what VoiceCommand::parse accepts, so a change to one usually concerns the other.
 */
#include "core/summon/VoiceGrammar.h"

#include "core/base/Text.h"
#include "core/summon/VoiceCommand.h"

#include <QSet>

#include <algorithm>

namespace velmora::VoiceGrammar {
namespace {

/// The spoken forms of the names of one kind: each name as its words and,
/// for a name of several words, its first word alone ("firefox" for
/// "Firefox ESR"); without repeats, sorted so that the same names give the
/// same text.
QStringList spokenNames(const QStringList& names) {
    QSet<QString> seen;
    QStringList spoken;
    const auto add = [&](const QString& phrase) {
        if (!seen.contains(phrase)) {
            seen.insert(phrase);
            spoken.append(phrase);
        }
    };
    // The limit counts the names as given, before repeats are dropped and before sorting, so the
    // caller's order decides which names past 400 are left out. One name can add two phrases, so
    // the result can be longer than the limit.
    for (const QString& name : names.mid(0, kMaxNames)) {
        const QStringList parts = words(name).mid(0, kMaxWordsPerName);
        // A name without letters, such as "2048", has no words and would otherwise add an empty
        // alternative to the rule.
        if (parts.isEmpty())
            continue;
        add(parts.join(u' '));
        if (parts.size() > 1)
            add(parts.first());
    }
    std::sort(spoken.begin(), spoken.end());
    return spoken;
}

QStringList spokenWords(const QStringList& list) {
    QStringList single;
    for (const QString& entry : list)
        single += words(entry);
    // Here repeats go first, so the limit counts distinct words; cutting before the sort keeps the
    // caller's earliest ones.
    single.removeDuplicates();
    if (single.size() > kMaxNames)
        single = single.mid(0, kMaxNames);
    std::sort(single.begin(), single.end());
    return single;
}

/// The wake phrases that name the product as one word: the recogniser knows
/// that word, so the variants a recogniser mishears are not needed.
QStringList wakeForms() {
    QStringList forms;
    // The phrase is compared word by word: "hey velmora" and "velmora" stay, "vel mora" does not.
    for (const QString& phrase : VoiceCommand::wakePhrases())
        if (phrase.split(u' ').contains(QStringLiteral("velmora")))
            forms.append(phrase);
    return forms;
}

QString alternatives(const QStringList& options) {
    return options.join(QStringLiteral(" | "));
}

// Callers pass a list with at least one entry, since an empty one would leave the rule without a
// right-hand side. The options firefox and gimp for app give "<app> = firefox | gimp;".
void addRule(QString& text, const QString& name, const QStringList& options) {
    text += QStringLiteral("<%1> = %2;\n").arg(name, alternatives(options));
}

} // namespace

QStringList words(const QString& name) {
    QStringList result;
    QString current;
    // "Café" is said as "cafe": diacritics and width are folded away first.
    const QString lower = Text::fold(name).toLower();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        const bool letter = c >= u'a' && c <= u'z';
        // An apostrophe between letters belongs to the word ("don't").
        const bool innerApostrophe = (c == u'\'' || c == QChar(0x2019)) && !current.isEmpty() &&
                                     i + 1 < lower.size() && lower.at(i + 1) >= u'a' &&
                                     lower.at(i + 1) <= u'z';
        if (letter) {
            current.append(c);
        } else if (innerApostrophe) {
            // The typographic apostrophe is written as the plain one, so both spellings of "don't"
            // give the same word.
            current.append(u'\'');
        } else if (!current.isEmpty()) {
            result.append(current);
            current.clear();
        }
    }
    // A name that ends in a letter has no separator after its last word to close it.
    if (!current.isEmpty())
        result.append(current);
    return result;
}

QString jsgf(const Vocabulary& vocabulary) {
    const VoiceCommand::Phrases& phrases = VoiceCommand::phrases();
    const QStringList apps = spokenNames(vocabulary.apps);
    const QStringList spaces = spokenNames(vocabulary.workspaces);
    const QStringList searchWords = spokenWords(vocabulary.searchWords);

    QString text = QStringLiteral("#JSGF V1.0;\ngrammar velmora;\n");
    // A wake phrase may stand alone; otherwise the order is wake phrase, "please", command, the
    // order in which `VoiceCommand::parse` removes them.
    text += QStringLiteral("public <command> = <wake> | [<wake>] [please] <body>;\n");
    addRule(text, QStringLiteral("wake"), wakeForms());

    QStringList body{QStringLiteral("<grid>"), QStringLiteral("<close>"),
                     QStringLiteral("<search>")};
    QStringList targets;
    QStringList terms;
    // A rule is referred to only when it is also written below, under the same condition; a
    // reference to a missing rule would make the grammar invalid.
    if (!apps.isEmpty()) {
        targets << QStringLiteral("<app> [app]");
        terms << QStringLiteral("<app>");
    }
    if (!spaces.isEmpty()) {
        targets << QStringLiteral("<space> [workspace]") << QStringLiteral("workspace <space>");
        terms << QStringLiteral("<space>");
    }
    if (!searchWords.isEmpty())
        terms << QStringLiteral("<word>");
    // The target also stands alone, because `VoiceCommand::parse` takes a sentence without an open
    // verb as a name: "firefox" is enough.
    if (!targets.isEmpty())
        body << QStringLiteral("<open>") << QStringLiteral("<target>");
    addRule(text, QStringLiteral("body"), body);
    addRule(text, QStringLiteral("grid"), phrases.showGrid);
    addRule(text, QStringLiteral("close"), phrases.close);

    // A search for known words, or free dictation decoded afterwards.
    QString query = QString::fromLatin1(kDictationMarker);
    if (!terms.isEmpty()) {
        addRule(text, QStringLiteral("term"), terms);
        query = QStringLiteral("<term> [<term>] [<term>] | ") + query;
    }
    // The parentheses keep the alternatives inside the query. Without them the search prefix would
    // belong only to the first alternative, and the dictation marker could match without it.
    text +=
        QStringLiteral("<search> = (%1) (%2);\n").arg(alternatives(phrases.searchPrefixes), query);

    if (!targets.isEmpty()) {
        QStringList leading;
        for (const QString& word : phrases.leadingWords)
            leading << QStringLiteral("[%1]").arg(word);
        text += QStringLiteral("<open> = (%1) %2 <target>;\n")
                    .arg(alternatives(phrases.openPrefixes), leading.join(u' '));
        addRule(text, QStringLiteral("target"), targets);
    }
    if (!apps.isEmpty())
        addRule(text, QStringLiteral("app"), apps);
    if (!spaces.isEmpty())
        addRule(text, QStringLiteral("space"), spaces);
    if (!searchWords.isEmpty())
        addRule(text, QStringLiteral("word"), searchWords);
    return text;
}

QStringList allWords(const Vocabulary& vocabulary) {
    const VoiceCommand::Phrases& phrases = VoiceCommand::phrases();
    // These words are written directly into the rules in `jsgf`; another literal word added there
    // has to be added here too.
    QStringList all{QStringLiteral("please"), QStringLiteral("app"), QStringLiteral("workspace")};
    for (const QStringList* table : {&phrases.showGrid, &phrases.close, &phrases.searchPrefixes,
                                     &phrases.openPrefixes, &phrases.leadingWords})
        for (const QString& phrase : *table)
            all += phrase.split(u' ');
    for (const QString& phrase : wakeForms())
        all += phrase.split(u' ');
    for (const QStringList& list :
         {spokenNames(vocabulary.apps), spokenNames(vocabulary.workspaces)})
        for (const QString& phrase : list)
            all += phrase.split(u' ');
    all += spokenWords(vocabulary.searchWords);
    // Tables share words: "open" is both an open verb and part of "open the grid".
    all.removeDuplicates();
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace velmora::VoiceGrammar
