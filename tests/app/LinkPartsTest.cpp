/*
 * Checks with tables how a velmora link is taken apart into host, path, last path component and
 * query items, and how a session length is read from an item's text. Parsing yields an optional: a
 * link of another scheme gives no value, while a bare "velmora:" gives parts that are empty.
 * Absent and empty are told apart throughout, for the host as well as for a query item. The length
 * reader takes the optional an item lookup returns, so a missing item can be handed on as it is.
 */
#include "app/LinkParts.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Gives the tables an absent value of the same type as text(), so that a missing host or item is
// not confused with an empty one.
std::optional<QString> none() {
    return std::nullopt;
}
std::optional<QString> text(const char* s) {
    return QString::fromUtf8(s);
}

// The scheme has to stand in lower case at the very start, so "VELMORA:" and a leading space fail.
// A space in the host fails too, although the next test accepts one in the path.
TEST(LinkPartsTest, OnlyLinksOfTheOwnSchemeAsWrittenParse) {
    for (const char* link : {"VELMORA://toggle", "Velmora:", "https://velmora.example/toggle",
                             "mailto:velmora@example.com", "file:///tmp/a.velmora", "velmora",
                             " velmora://toggle", "velmora://x y/z", ""})
        EXPECT_FALSE(LinkParts::parse(QString::fromUtf8(link))) << link;
}

TEST(LinkPartsTest, HostPathAndLastComponent) {
    // Escapes are decoded before the last component is cut off: "a%2Fb" becomes the path "a/b"
    // with the last part "b". Slashes at the ends and doubled ones fold away, so "//Team//Alpha/"
    // reads "Team/Alpha". The host keeps its case but loses user and port. A broken escape such as
    // "%zz" stays as written.
    const struct Row {
        const char* link;
        std::optional<QString> host;
        const char* path;
        const char* last;
    } rows[] = {
        {"velmora:", none(), "", ""},
        {"velmora://", none(), "", ""},
        {"velmora:toggle", none(), "toggle", "toggle"},
        {"velmora:///workspace/x", none(), "workspace/x", "x"},
        {"velmora://OPEN", text("OPEN"), "", ""},
        {"velmora://Settings/", text("Settings"), "", ""},
        {"velmora://t%6Fggle", text("toggle"), "", ""},
        {"velmora://me@toggle:80", text("toggle"), "", ""},
        {"velmora://layout/Work", text("layout"), "Work", "Work"},
        {"velmora://focus/Work/Late", text("focus"), "Work/Late", "Late"},
        {"velmora://workspace/Deep%20Work", text("workspace"), "Deep Work", "Deep Work"},
        {"velmora://workspace/Deep Work", text("workspace"), "Deep Work", "Deep Work"},
        {"velmora://workspace//Team//Alpha/", text("workspace"), "Team/Alpha", "Alpha"},
        {"velmora://workspace/a%2Fb", text("workspace"), "a/b", "b"},
        {"velmora://workspace/100%25", text("workspace"), "100%", "100%"},
        {"velmora://workspace/100%", text("workspace"), "100%", "100%"},
        {"velmora://workspace/%zz", text("workspace"), "%zz", "%zz"},
        {"velmora://workspace/caf%C3%A9?x#y", text("workspace"), "café", "café"},
        {"velmora://layout/%E2%9C%93%20Ok#frag", text("layout"), "✓ Ok", "✓ Ok"},
    };
    for (const Row& row : rows) {
        // The parts are dereferenced below, so a failed parse has to end the test here.
        const auto parts = LinkParts::parse(QString::fromUtf8(row.link));
        ASSERT_TRUE(parts) << row.link;
        EXPECT_EQ(parts->host, row.host) << row.link;
        EXPECT_EQ(parts->path, QString::fromUtf8(row.path)) << row.link;
        EXPECT_EQ(parts->lastComponent, QString::fromUtf8(row.last)) << row.link;
    }
}

TEST(LinkPartsTest, QueryItems) {
    // A name without "=" counts as absent, while "q=" is present and empty. The first match wins
    // and names are compared with case after decoding, so "%71" is q but "Q" is not. The text is
    // split before decoding, which keeps "a%26b" whole as "a&b", and a plus sign stays a plus.
    const struct Row {
        const char* link;
        std::optional<QString> q;
    } rows[] = {
        {"velmora://search", none()},
        {"velmora://search?", none()},
        {"velmora://search?q", none()},
        {"velmora://search?q=", text("")},
        {"velmora://search?q=mail", text("mail")},
        {"velmora://search?q=a%20b", text("a b")},
        {"velmora://search?q=a+b", text("a+b")},
        {"velmora://search?q=a%2Bb", text("a+b")},
        {"velmora://search?q=a%26b&q=c", text("a&b")},
        {"velmora://search?q=1=2", text("1=2")},
        {"velmora://search?Q=x&q=y", text("y")},
        {"velmora://search?%71=named", text("named")},
        {"velmora://search?qq=x", none()},
        {"velmora://search?q=%zz", text("%zz")},
        {"velmora://search?q=50%", text("50%")},
        {"velmora://search?q=caf%C3%A9#q=no", text("café")},
        {"velmora://search?q=a b", text("a b")},
    };
    for (const Row& row : rows) {
        const auto parts = LinkParts::parse(QString::fromUtf8(row.link));
        ASSERT_TRUE(parts) << row.link;
        EXPECT_EQ(parts->item(QStringLiteral("q")), row.q) << row.link;
    }
}

TEST(LinkPartsTest, FocusSessionMinutes) {
    // Text that is not a whole ASCII number gives 25, and a readable number is held between 1 and
    // 600. The number is read with 64 bits: 9223372036854775807 still fits and is cut to 600, but
    // one more does not fit and counts as unreadable, giving 25.
    const struct Row {
        std::optional<QString> value;
        int minutes;
    } rows[] = {
        {none(), 25},
        {text(""), 25},
        {text("50"), 50},
        {text("+40"), 40},
        {text("0"), 1},
        {text("-5"), 1},
        {text("-0"), 1},
        {text("1"), 1},
        {text("600"), 600},
        {text("601"), 600},
        {text("9999"), 600},
        {text("007"), 7},
        {text("9223372036854775807"), 600},
        {text("9223372036854775808"), 25},
        {text("-9223372036854775808"), 1},
        {text("-9223372036854775809"), 25},
        {text("99999999999999999999999"), 25},
        {text("abc"), 25},
        {text("1.5"), 25},
        {text("1e3"), 25},
        {text(" 40"), 25},
        {text("40 "), 25},
        {text("+"), 25},
        {text("-"), 25},
        {text("+-4"), 25},
        {text("0x10"), 25},
        {text("٤٠"), 25}, // digits, but not ASCII ones
        {text("４０"), 25},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LinkParts::minutes(row.value), row.minutes)
            << (row.value ? row.value->toStdString() : "(none)");
}

} // namespace
} // namespace velmora
