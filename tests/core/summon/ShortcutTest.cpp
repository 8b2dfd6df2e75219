/*
 * Pins how a Shortcut is made from a key event, shown to the user, handed to a menu, compared,
 * hashed and stored as JSON. The event carries its modifiers as ModifierFlag bits, while a
 * Shortcut has its own: 0x100 Command, 0x200 Shift, 0x800 Option and 0x1000 Control. Most tables
 * write these as plain numbers. Beside them a Shortcut holds the key code, a label for the key and
 * a disabled flag, and JSON stores all four fields.
 */
#include "core/summon/Shortcut.h"

#include "core/base/Json.h"
#include "support/Language.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace velmora;

namespace {

Shortcut optionSpace() {
    return Shortcut{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false};
}

} // namespace

// A function key is accepted bare or with Shift alone, while other keys need Control, Option or
// Command: Shift-A gives nothing, Option-A gives a shortcut. Characters become an upper-case
// label, so k turns into K. Return and Left get a symbol, and key 50, which brings no characters,
// gets a question mark.
TEST(ShortcutTest, FromKeyEvent) {
    namespace F = ModifierFlag;
    const struct {
        const char* name;
        std::uint32_t keyCode;
        std::uint64_t flags;
        QString characters;
        std::optional<Shortcut> expected;
    } cases[] = {
        {"bare F5", 96, 0, QString(), Shortcut{96, 0, QStringLiteral("F5"), false}},
        {"Shift-F19 keeps Shift", 80, F::Shift, QString(),
         Shortcut{80, Shortcut::Shift, QStringLiteral("F19"), false}},
        {"Shift-A", 0, F::Shift, QStringLiteral("A"), std::nullopt},
        {"bare A", 0, 0, QStringLiteral("a"), std::nullopt},
        {"bare Space", KeyCode::Space, 0, QStringLiteral(" "), std::nullopt},
        {"Control-Option-Return", KeyCode::Return, F::Control | F::Option, QStringLiteral("\r"),
         Shortcut{36, 0x1800, QString(QChar(0x21A9)), false}},
        {"Option-A", 0, F::Option, QStringLiteral("a"),
         Shortcut{0, 0x800, QStringLiteral("A"), false}},
        {"Option-Space", KeyCode::Space, F::Option, QStringLiteral(" "), optionSpace()},
        {"Command-Shift-K", 40, F::Command | F::Shift, QStringLiteral("k"),
         Shortcut{40, 0x300, QStringLiteral("K"), false}},
        {"Control-Left", KeyCode::LeftArrow, F::Control, QString(),
         Shortcut{123, 0x1000, QString(QChar(0x2190)), false}},
        {"no characters", 50, F::Command, QString(),
         Shortcut{50, 0x100, QStringLiteral("?"), false}},
        // Caps Lock (bit 16), Fn (bit 23) and the device bits are ignored.
        {"other flags", 0, F::Command | (1u << 16) | (1u << 23) | 0x1, QStringLiteral("q"),
         Shortcut{0, 0x100, QStringLiteral("Q"), false}},
        {"Caps Lock alone is no modifier", 0, 1u << 16, QStringLiteral("a"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shortcut::fromEvent(c.keyCode, c.flags, c.characters), c.expected);
    }
}

TEST(ShortcutTest, DisplayAndMenuKey) {
    // Written as this desktop writes keys, never in the other platform's
    // symbols.
    const struct {
        // Modifiers are written from the highest bit down: 0x1B00 is 0x1000 + 0x800 + 0x200 +
        // 0x100 and reads Ctrl, Alt, Shift, Super. Labels that are symbols, such as U+21A9, come
        // out as words.
        Shortcut shortcut;
        const char* shown;
    } shown[] = {
        {optionSpace(), "Alt+Space"},
        {Shortcut{0, 0x1B00, QStringLiteral("A"), false}, "Ctrl+Alt+Shift+Super+A"},
        {Shortcut{118, 0, QStringLiteral("F4"), false}, "F4"},
        {Shortcut{0, 0x200, QStringLiteral("A"), false}, "Shift+A"},
        {Shortcut{36, 0x100, QString(QChar(0x21A9)), false}, "Super+Return"},
        {Shortcut{53, 0x1000, QString(QChar(0x238B)), false}, "Ctrl+Escape"},
        {Shortcut{126, 0x800, QString(QChar(0x2191)), false}, "Alt+Up"},
        {Shortcut{51, 0x1000, QString(QChar(0x232B)), false}, "Ctrl+Backspace"},
    };
    for (const auto& c : shown)
        EXPECT_EQ(c.shortcut.display(), QString::fromUtf8(c.shown)) << c.shown;
    {
        // The key words follow the language of the texts, as the other texts
        // that name keys do ("Strg+0").
        const test::LanguageScope german(QStringLiteral("de"));
        // Ends the test when German is not in force, since the comparisons below mean nothing
        // without it.
        ASSERT_TRUE(german.translated());
        const struct {
            Shortcut shortcut;
            const char* shown;
        } inGerman[] = {
            {optionSpace(), "Alt+Leertaste"},
            {Shortcut{0, 0x1B00, QStringLiteral("A"), false}, "Strg+Alt+Umschalt+Super+A"},
            {Shortcut{36, 0x100, QString(QChar(0x21A9)), false}, "Super+Eingabe"},
            {Shortcut{126, 0x800, QString(QChar(0x2191)), false}, "Alt+Hoch"},
            {Shortcut{118, 0, QStringLiteral("F4"), false}, "F4"},
        };
        for (const auto& c : inGerman)
            EXPECT_EQ(c.shortcut.display(), QString::fromUtf8(c.shown)) << c.shown;
    }

    // Same key and bits as optionSpace, so the empty texts come from the flag alone.
    const Shortcut disabled{49, 0x800, QStringLiteral("Space"), true};
    EXPECT_EQ(disabled.display(), QString());
    EXPECT_EQ(disabled.menuKey(), QString());

    // The expected characters count up from 0xF704 for F1: F4 is three further at 0xF707, F6 five
    // further at 0xF709. The key codes 122, 118 and 97 do not rise with them, so no plain offset
    // leads from code to character.
    EXPECT_EQ((Shortcut{118, 0, QStringLiteral("F4"), false}).menuKey(), QString(QChar(0xF707)));
    EXPECT_EQ((Shortcut{122, 0, QStringLiteral("F1"), false}).menuKey(), QString(QChar(0xF704)));
    EXPECT_EQ((Shortcut{97, 0, QStringLiteral("F6"), false}).menuKey(), QString(QChar(0xF709)));
    // F7 gives its label in lower case, not a character from that range.
    EXPECT_EQ((Shortcut{98, 0, QStringLiteral("F7"), false}).menuKey(), QStringLiteral("f7"));
    EXPECT_EQ(optionSpace().menuKey(), QStringLiteral(" "));
    EXPECT_EQ((Shortcut{36, 0x100, QString(QChar(0x21A9)), false}).menuKey(), QStringLiteral("\r"));
    EXPECT_EQ((Shortcut{48, 0x100, QString(QChar(0x21E5)), false}).menuKey(), QStringLiteral("\t"));
    EXPECT_EQ((Shortcut{0, 0x100, QStringLiteral("A"), false}).menuKey(), QStringLiteral("a"));
}

TEST(ShortcutTest, EqualityAndHashCoverAllFields) {
    const Shortcut a = optionSpace();
    Shortcut b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.disabled = true;
    EXPECT_NE(a, b);
    // Four entries differ from the first in one field each: the disabled flag, the case of the
    // label, the modifiers with 0x100 added, and the key code. The last is a plain duplicate, so
    // six entries leave five.
    std::unordered_set<Shortcut> set{a,
                                     b,
                                     Shortcut{49, 0x800, QStringLiteral("space"), false},
                                     Shortcut{49, 0x900, QStringLiteral("Space"), false},
                                     Shortcut{50, 0x800, QStringLiteral("Space"), false},
                                     a};
    EXPECT_EQ(set.size(), 5u);
}

TEST(ShortcutTest, JsonRoundTrip) {
    const auto parsed =
        Json::parse(R"({"keyCode":49,"modifiers":2048,"key":"Space","disabled":false})");
    ASSERT_TRUE(parsed.has_value());
    const auto decoded = Shortcut::fromJson(*parsed);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, optionSpace());
    // Qt keeps the keys of a JSON object sorted, so the text comes back in alphabetical order and
    // not as it was read.
    EXPECT_EQ(Json::encodeCompact(decoded->toJson()).value(),
              QByteArray(R"({"disabled":false,"key":"Space","keyCode":49,"modifiers":2048})"));

    // 0xFFFFFFFF is the largest 32-bit key code and does not fit a signed int; one more,
    // 4294967296, is refused in the next test.
    const Shortcut big{0xFFFFFFFFu, 0x1B00, QStringLiteral("\u21A9"), true};
    const auto again = Shortcut::fromJson(Json::parse(*Json::encodeCompact(big.toJson())).value());
    EXPECT_EQ(again, big);
}

TEST(ShortcutTest, JsonRefusals) {
    // The first four rows each leave out one field, so none has a default. The next hold a wrong
    // type, a fraction or a number out of range, and nothing is converted: the string 49 is no key
    // code and 0 is not false. The last three are valid JSON but no object.
    const char* cases[] = {
        R"({"modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":49,"key":"Space","disabled":false})",
        R"({"keyCode":49,"modifiers":2048,"disabled":false})",
        R"({"keyCode":49,"modifiers":2048,"key":"Space"})",
        R"({"keyCode":null,"modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":"49","modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":49.5,"modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":-1,"modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":4294967296,"modifiers":2048,"key":"Space","disabled":false})",
        R"({"keyCode":49,"modifiers":1e30,"key":"Space","disabled":false})",
        R"({"keyCode":49,"modifiers":2048,"key":7,"disabled":false})",
        R"({"keyCode":49,"modifiers":2048,"key":"Space","disabled":0})",
        R"([49,2048,"Space",false])",
        R"("Space")",
        R"(null)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto value = Json::parse(text);
        // The text itself must parse, so the refusal can only come from fromJson.
        ASSERT_TRUE(value.has_value());
        QString error;
        EXPECT_FALSE(Shortcut::fromJson(*value, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}
