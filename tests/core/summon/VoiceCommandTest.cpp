/*
 * Feeds spoken sentences to VoiceCommand::parse and compares the command that comes back, then
 * checks the table of wake phrases. A sentence loses its case, extra blanks and closing
 * punctuation, then a wake phrase and one please, before the rest is tried as a grid, close,
 * search or open command. Text that fits none of these is taken as a name to open.
 */
#include "core/summon/VoiceCommand.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct Case {
    const char* sentence;
    // No value means a command that lacks its object, as with open alone; an empty sentence is
    // different and shows the grid.
    std::optional<VoiceCommand> expected;
};

QString show(const std::optional<VoiceCommand>& c) {
    return c ? c->debugText() : QStringLiteral("nil");
}

} // namespace

TEST(VoiceCommandTest, ParsesSentences) {
    using V = VoiceCommand;
    // Wake phrases and verbs match whole words, so velmorax and opening hours stay names. One
    // leading please comes off, and only while text follows: hey velmora please opens please.
    // Search is tried before a final app is cut, so search for weather app keeps that word. After
    // a verb, my is removed first and the second, each once: open my the notes gives notes, but
    // open the my notes gives my notes. Without a verb the workspace rule stays out, so mail
    // workspace is a name.
    const Case cases[] = {
        // Wake phrases, punctuation and case.
        {"velmora, open my Writing workspace", V::workspace(QStringLiteral("writing"))},
        {"Vel mora open Safari", V::open(QStringLiteral("safari"))},
        {"Vel-mora: open Safari", V::open(QStringLiteral("safari"))},
        {"vel more open Safari", V::open(QStringLiteral("safari"))},
        {"Hey Velmora!  Open   Safari?", V::open(QStringLiteral("safari"))},
        {"Safari", V::open(QStringLiteral("safari"))},
        {"open Safari.", V::open(QStringLiteral("safari"))},
        {"open \u201CSafari\u201D;", V::open(QStringLiteral("safari"))},
        {"open\nSafari\r\n", V::open(QStringLiteral("safari"))},
        {"open\u2003Safari\u00A0", V::open(QStringLiteral("safari"))},
        {"velmorax", V::open(QStringLiteral("velmorax"))},
        {"velmora velmora open mail", V::open(QStringLiteral("velmora open mail"))},
        {"open app store's window", V::open(QStringLiteral("app store's window"))},
        {"open Safari\uFF1F", V::open(QStringLiteral("safari\uFF1F"))},
        // Show the grid.
        {"Hey velmora", V::showGrid()},
        {"velmora", V::showGrid()},
        {"", V::showGrid()},
        {"  \t\n ", V::showGrid()},
        {"...!?", V::showGrid()},
        {"Show all apps!", V::showGrid()},
        {"open velmora", V::showGrid()},
        {"velmora show the grid", V::showGrid()},
        // Close, and "please".
        {"please close the workspace", V::closeWorkspace()},
        {"velmora please close my workspace.", V::closeWorkspace()},
        {"close workspace please", V::open(QStringLiteral("close workspace please"))},
        {"hey velmora please", V::open(QStringLiteral("please"))},
        {"please please open mail", V::open(QStringLiteral("please open mail"))},
        // Search before the " app" rule; a bare prefix falls through.
        {"search for weather app", V::search(QStringLiteral("weather app"))},
        {"look for invoices", V::search(QStringLiteral("invoices"))},
        {"find my keys", V::search(QStringLiteral("my keys"))},
        {"search", V::open(QStringLiteral("search"))},
        {"find", V::open(QStringLiteral("find"))},
        {"search for", V::open(QStringLiteral("search for"))},
        {"finder", V::open(QStringLiteral("finder"))},
        // Open verbs, leading words and the workspace rule.
        {"open", std::nullopt},
        {"open my workspace", std::nullopt},
        {"open the workspace workspace", std::nullopt},
        {"launch app", V::open(QStringLiteral("app"))},
        {"launch my app", V::open(QStringLiteral("app"))},
        {"switch to the Writing workspace", V::workspace(QStringLiteral("writing"))},
        {"start my focus workspace", V::workspace(QStringLiteral("focus"))},
        {"go to workspace deep work", V::workspace(QStringLiteral("deep work"))},
        {"open the calendar app", V::open(QStringLiteral("calendar"))},
        {"run the tests", V::open(QStringLiteral("tests"))},
        {"open my the notes", V::open(QStringLiteral("notes"))},
        {"open the my notes", V::open(QStringLiteral("my notes"))},
        {"mail workspace", V::open(QStringLiteral("mail workspace"))},
        {"open workspaces workspace", V::workspace(QStringLiteral("s"))},
        {"opening hours", V::open(QStringLiteral("opening hours"))},
        {"open workspaces", V::open(QStringLiteral("workspaces"))},
    };
    for (const Case& c : cases) {
        // The literals hold curly quotes and wide blanks as UTF-8; read as Latin-1, each would
        // fall apart into several characters.
        const auto got = VoiceCommand::parse(QString::fromUtf8(c.sentence));
        EXPECT_EQ(got, c.expected)
            << "sentence: " << c.sentence << " got " << show(got).toStdString() << " want "
            << show(c.expected).toStdString();
    }
}

TEST(VoiceCommandTest, WakeTableIsLowerCaseWithoutPunctuation) {
    const QStringList& phrases = VoiceCommand::wakePhrases();
    ASSERT_EQ(phrases.size(), 8);
    EXPECT_EQ(phrases.mid(0, 4),
              (QStringList{QStringLiteral("hey velmora"), QStringLiteral("velmora"),
                           QStringLiteral("vel mora"), QStringLiteral("vel-mora")}));
    for (const QString& phrase : phrases) {
        // Parsing lower-cases the sentence, so an entry with a capital could stay unmatched.
        EXPECT_EQ(phrase, phrase.toLower());
        // The hyphen is left out of this set because vel-mora is itself an entry.
        EXPECT_FALSE(phrase.contains(QRegularExpression(QStringLiteral("[.,!?;:\"\u201C\u201D]"))));
        EXPECT_LE(phrase.split(QLatin1Char(' ')).size(), 2);
        // Each variant alone wakes the launcher.
        EXPECT_EQ(VoiceCommand::parse(phrase), VoiceCommand::showGrid()) << phrase.toStdString();
    }
}
