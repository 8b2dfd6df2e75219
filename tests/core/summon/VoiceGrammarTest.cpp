/*
 * Checks the grammar and word list built for speech recognition from app, workspace and search
 * names, and the guessed pronunciation of words. VoiceGrammar::words cuts a name into speakable
 * words, jsgf writes the grammar around them in the JSGF format, and allWords must list each word
 * that grammar uses. Pronunciation::guess turns a word into phones, with its dictionary passed in
 * as a lookup function. The open commands in the grammar use verbs that VoiceCommand::parse also
 * takes apart.
 */
#include "core/summon/VoiceGrammar.h"

#include "core/summon/Pronunciation.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Only the letters a to z and inner apostrophes survive, in lower case. Accents are dropped,
// full-width letters become plain ones, digits vanish and other signs split the name, so R&D notes
// gives three words. A name without such letters gives an empty list.
TEST(VoiceGrammarTest, NamesBecomeTheWordsThatCanBeSpoken) {
    const struct {
        const char* name;
        QStringList words;
    } cases[] = {
        {"LibreOffice Writer", {"libreoffice", "writer"}},
        {"GIMP 2.10", {"gimp"}},
        {"Don\u2019t Starve", {"don't", "starve"}},
        {"R&D notes", {"r", "d", "notes"}},
        {"'quoted'", {"quoted"}},
        {"Caf\u00E9 \uFF2D\uFF41\uFF50", {"cafe", "map"}},
        {"\u65E5\u672C", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceGrammar::words(QString::fromUtf8(c.name)), c.words) << c.name;
}

TEST(VoiceGrammarTest, TheGrammarHoldsTheCommandsAroundTheNames) {
    VoiceGrammar::Vocabulary vocabulary;
    // Firefox ESR and firefox esr become the same name in lower case, and 2048 holds no speakable
    // word, so two of the four apps remain.
    vocabulary.apps = {QStringLiteral("Firefox ESR"), QStringLiteral("Files"),
                       QStringLiteral("firefox esr"), QStringLiteral("2048")};
    vocabulary.workspaces = {QStringLiteral("Client Call")};
    vocabulary.searchWords = {QStringLiteral("budget"), QStringLiteral("video call")};
    const QString text = VoiceGrammar::jsgf(vocabulary);
    EXPECT_TRUE(text.startsWith(QStringLiteral("#JSGF V1.0;\ngrammar velmora;\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("public <command> = <wake> | [<wake>] [please] <body>;")));
    EXPECT_TRUE(text.contains(QStringLiteral("<wake> = hey velmora | velmora;")));
    // Each name once, and a name of several words also by its first word.
    EXPECT_TRUE(text.contains(QStringLiteral("<app> = files | firefox | firefox esr;")));
    EXPECT_TRUE(text.contains(QStringLiteral("<space> = client | client call;")));
    // Unlike names, search words are split up: video call becomes two entries, sorted among the
    // others.
    EXPECT_TRUE(text.contains(QStringLiteral("<word> = budget | call | video;")));
    // Square brackets mark an optional part in JSGF, so a search takes one to three terms or else
    // dictation.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<search> = (search for | search | find | look for) (<term> [<term>] "
                       "[<term>] | _speech_);")));
    // my stands before the, the same order in which VoiceCommand::parse removes them.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<open> = (switch to | go to | open | launch | start | run) [my] [the] "
                       "<target>;")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<target> = <app> [app] | <space> [workspace] | workspace <space>;")));
    EXPECT_EQ(VoiceGrammar::jsgf(vocabulary), text); // the same names, the same text

    // Without names there is nothing to open, and a search is dictation.
    const QString bare = VoiceGrammar::jsgf({});
    // The rule and its uses must go together, as JSGF needs a definition for each rule that is
    // referred to.
    EXPECT_FALSE(bare.contains(QStringLiteral("<open>")));
    EXPECT_FALSE(bare.contains(QStringLiteral("<app>")));
    EXPECT_TRUE(bare.contains(QStringLiteral("(_speech_);")));
    EXPECT_TRUE(bare.contains(QStringLiteral("<body> = <grid> | <close> | <search>;")));
}

TEST(VoiceGrammarTest, EveryWordOfTheGrammarIsListedAndNamesAreCapped) {
    VoiceGrammar::Vocabulary vocabulary;
    vocabulary.apps = {QStringLiteral("LibreOffice Writer")};
    vocabulary.searchWords = {QStringLiteral("budget")};
    const QStringList words = VoiceGrammar::allWords(vocabulary);
    for (const char* word : {"velmora", "hey", "please", "search", "look", "switch", "workspace",
                             "grid", "libreoffice", "writer", "budget", "app", "my", "the"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(words.contains(QString::fromLatin1(VoiceGrammar::kDictationMarker)));
    // Every word of the grammar's text is listed.
    QString text = VoiceGrammar::jsgf(vocabulary);
    // Takes out rule names, the header and the keyword public, so that the split leaves just
    // spoken words and the dictation marker.
    text.remove(
        QRegularExpression(QStringLiteral("<[^>]*>|#JSGF V1\\.0;|grammar velmora;|public")));
    for (const QString& token :
         text.split(QRegularExpression(QStringLiteral("[\\s;=|()\\[\\]]+")), Qt::SkipEmptyParts)) {
        if (token != QLatin1String(VoiceGrammar::kDictationMarker)) {
            EXPECT_TRUE(words.contains(token)) << token.toStdString();
        }
    }

    VoiceGrammar::Vocabulary many;
    for (int i = 0; i < 1000; ++i)
        many.apps.append(QStringLiteral("App%1 x").arg(i)); // "app" and "x" only
    // Makes 1000 names with different first words: i = 27 gives bb, i = 999 gives l 39 times. Each
    // has eight words, one over the limit, so the final seven must be cut.
    for (int i = 0; i < 1000; ++i)
        many.workspaces.append(QString(QChar(u'a' + i % 26)).repeated(i / 26 + 1) +
                               QStringLiteral(" one two three four five six seven"));
    const QString big = VoiceGrammar::jsgf(many);
    // Cuts out the text from the rule's definition to its semicolon; the equals sign keeps mere
    // uses of the rule from matching.
    const QString spaces = big.section(QStringLiteral("<space> = "), 1).section(u';', 0, 0);
    // Each name also by its first word: at most twice the cap, seven words long at most.
    EXPECT_LE(spaces.split(QStringLiteral(" | ")).size(), 2 * VoiceGrammar::kMaxNames);
    EXPECT_FALSE(spaces.contains(QStringLiteral("seven")));
}

TEST(PronunciationTest, DictionaryThenItsPartsThenSpelling) {
    // Holds both ways to cut libreoffice, libre with office and lib with reoffice, so the check
    // below accepts either result.
    const QHash<QString, QString> dictionary{
        {QStringLiteral("libre"), QStringLiteral("L IY B R AH")},
        {QStringLiteral("office"), QStringLiteral("AO F AH S")},
        {QStringLiteral("writer"), QStringLiteral("R AY T ER")},
        {QStringLiteral("lib"), QStringLiteral("L IH B")},
        {QStringLiteral("reoffice"), QStringLiteral("R IY AO F AH S")},
    };
    const Pronunciation::Lookup lookup = [&](const QString& word) -> std::optional<QString> {
        const auto it = dictionary.constFind(word);
        return it == dictionary.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    EXPECT_EQ(Pronunciation::guess(QStringLiteral("writer"), lookup), QStringLiteral("R AY T ER"));
    // Two pieces, either way; none shorter than three letters.
    const QString compound = Pronunciation::guess(QStringLiteral("libreoffice"), lookup);
    EXPECT_TRUE(compound == QStringLiteral("L IY B R AH AO F AH S") ||
                compound == QStringLiteral("L IH B R IY AO F AH S"))
        << compound.toStdString();
    // No two entries make up velmora, so its phones come from the spelling.
    EXPECT_EQ(Pronunciation::guess(QStringLiteral("velmora"), lookup),
              QStringLiteral("V EH L M AO R AH"));
    EXPECT_EQ(Pronunciation::guess({}, lookup), QString());

    // Whatever the spelling, only phones of the model come out.
    const QSet<QString> phones{"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                               "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                               "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                               "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
    // Among these are words without a, e, i, o or u, single letters and an apostrophe, and even
    // they must yield some phone.
    for (const char* word : {"zorblax", "thunderbird", "xyzzy", "qwrtp", "knight", "kdenlive",
                             "inkscape", "audacity", "y", "e", "don't"}) {
        const QString spelt = Pronunciation::fromSpelling(QString::fromLatin1(word));
        EXPECT_FALSE(spelt.isEmpty()) << word;
        // A double or trailing blank would give an empty piece here, which is no phone and fails
        // too.
        for (const QString& phone : spelt.split(u' '))
            EXPECT_TRUE(phones.contains(phone)) << word << ": " << phone.toStdString();
    }
}

} // namespace
} // namespace velmora
