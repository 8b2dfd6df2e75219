/*
 * Checks how the newest version is picked out of a Sparkle appcast and how outdated casks are read
 * from Homebrew's JSON, with both parsers called as static functions on plain bytes. Most inputs
 * are built in memory: a small helper wraps item markup in an RSS shell, and tables pair an input
 * with the expected result. Two tests read recorded files from the real-data folder instead. A
 * parser that finds nothing usable is expected to return nullopt or an empty list, so broken,
 * oversized and foreign input is compared in the same way as good input.
 */
#include "core/updates/AppUpdates.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Splices the items in without escaping or checking them, so a row can pass broken markup on
// purpose. The shell declares the sparkle prefix; rows about other or undeclared prefixes
// therefore write their whole document themselves.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>App</title>" +
           items + "</channel></rss>";
}

// An unreadable file and an empty one both come back as an empty array. Callers that need to tell
// them apart must check the path or the result first.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AppUpdatesTest, AppcastLatest) {
    // The expected value is nullopt when no item yields a version, which is a different result
    // from an empty string.
    struct Row {
        const char* name;
        QByteArray xml;
        std::optional<QString> expected;
    };
    // Two choices are tested here: which version stands for an item, and which item wins. A
    // display version comes before the build version, so in the first row 1.10 beats 1.2 because
    // 10 is greater than 2, although the builds 10 and 12 point the other way. A blank display
    // element still counts as present, so build 7 is not used in its place. The binary row passes
    // its length of 9 because its first byte is zero, which would otherwise end the string at
    // once.
    const Row rows[] = {
        {"display versions compare by number",
         feed("<item><enclosure sparkle:shortVersionString=\"1.2\" sparkle:version=\"12\"/></item>"
              "<item><enclosure sparkle:shortVersionString=\"1.10\" "
              "sparkle:version=\"10\"/></item>"),
         QStringLiteral("1.10")},
        {"build version when there is no display version",
         feed("<item><enclosure url=\"u\" sparkle:version=\"6933\"/></item>"),
         QStringLiteral("6933")},
        {"equal versions keep the first",
         feed("<item><sparkle:version>1.0</sparkle:version></item>"
              "<item><sparkle:version>1.0.0</sparkle:version></item>"),
         QStringLiteral("1.0")},
        {"no items", feed(""), std::nullopt},
        {"item without versions", feed("<item><title>1.0</title></item>"), std::nullopt},
        {"empty display element hides the build",
         feed("<item><sparkle:shortVersionString> </sparkle:shortVersionString>"
              "<sparkle:version>7</sparkle:version></item>"),
         std::nullopt},
        {"white space trimmed",
         feed("<item><sparkle:shortVersionString>\n  2.5\t\n</sparkle:shortVersionString></item>"),
         QStringLiteral("2.5")},
        {"element overrides an earlier attribute",
         feed("<item><enclosure sparkle:shortVersionString=\"9.0\"/>"
              "<sparkle:shortVersionString>3.0</sparkle:shortVersionString></item>"),
         QStringLiteral("3.0")},
        {"attribute never overrides an earlier element",
         feed("<item><sparkle:shortVersionString>3.0</sparkle:shortVersionString>"
              "<enclosure sparkle:shortVersionString=\"9.0\"/></item>"),
         QStringLiteral("3.0")},
        {"first build version wins",
         feed("<item><sparkle:version>4</sparkle:version><sparkle:version>8</sparkle:version>"
              "<enclosure sparkle:version=\"9\"/></item>"),
         QStringLiteral("4")},
        {"values do not leak into the next item",
         feed("<item><sparkle:shortVersionString>5.0</sparkle:shortVersionString></item>"
              "<item><title>no version</title></item>"),
         QStringLiteral("5.0")},
        {"names are case-sensitive",
         feed("<item><Sparkle:Version>9</Sparkle:Version><enclosure SPARKLE:VERSION=\"9\"/></item>"
              "<Item><sparkle:version>8</sparkle:version></Item>"),
         std::nullopt},
        {"other prefix bound to the namespace is not read",
         "<rss xmlns:x=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
         "<item><enclosure x:version=\"3.0\"/></item></channel></rss>",
         std::nullopt},
        {"undeclared prefix is read as written",
         "<rss><channel><item><sparkle:version>2.2</sparkle:version></item></channel></rss>",
         QStringLiteral("2.2")},
        {"entities in text", feed("<item><sparkle:version>&#x31;.&#50;</sparkle:version></item>"),
         QStringLiteral("1.2")},
        {"CDATA is not character data",
         feed("<item><sparkle:shortVersionString><![CDATA[7.0]]></sparkle:shortVersionString>"
              "<sparkle:version>6</sparkle:version></item>"),
         std::nullopt},
        {"broken document keeps finished items",
         "<rss><channel><item><sparkle:version>1.5</sparkle:version></item>"
         "<item><sparkle:version>2.0</sparkle:version></item>"
         "<item><sparkle:version>3.0</sparkle:version></ite",
         QStringLiteral("2.0")},
        {"malformed tag after an item",
         feed("<item><sparkle:version>1.5</sparkle:version></item><item <<>"
              "<item><sparkle:version>9</sparkle:version></item>"),
         QStringLiteral("1.5")},
        {"mismatched end tag",
         feed("<item><sparkle:version>1.5</sparkle:version></item>"
              "<item><sparkle:version>2</sparkle:build></item>"),
         QStringLiteral("1.5")},
        {"not XML", "{\"version\":\"1.0\"}", std::nullopt},
        {"empty", "", std::nullopt},
        {"binary", QByteArray("\x00\x01\xff<item>", 9), std::nullopt},
    };
    // The row name is printed on failure, and EXPECT_EQ lets the remaining rows run after one has
    // failed.
    for (const Row& r : rows)
        EXPECT_EQ(AppUpdates::appcastLatest(r.xml), r.expected) << r.name;
}

TEST(AppUpdatesTest, AppcastRefusesDocumentTypesAndHugeInput) {
    // Entity declarations never reach an expansion: a document type ends
    // the reading before the root element.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE rss ["
        "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "]><rss><channel><item><sparkle:version>&g;</sparkle:version></item>"
        "<item><sparkle:version>1.0</sparkle:version></item></channel></rss>";
    // From b to g, an entity repeats the one before it about twenty times, so expanding g would
    // mean tens of millions of copies of a. The second item uses no entity and is well formed;
    // nullopt instead of 1.0 shows that the whole document is refused, not just the item with the
    // entity.
    EXPECT_EQ(AppUpdates::appcastLatest(laughs), std::nullopt);

    // Removes the folder and the file in it when the test ends, also when an assertion returns
    // early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The content written to this file is itself a plausible version, so resolving the external
    // entity would show up as the result 4.2 and not as some unrelated parse error.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        // The inner scope closes the file before the parser runs, so the text is on disk and not
        // still in the write buffer.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4.2");
    }
    // The path is absolute and brings its own leading slash, so the address gets the three slashes
    // of a local file URL.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() +
        "\">]><rss><channel><item><sparkle:version>&x;</sparkle:version>"
        "</item></channel></rss>";
    EXPECT_EQ(AppUpdates::appcastLatest(external), std::nullopt);

    // This document declares no entity and uses none, so the document type alone must be the
    // reason for the refusal.
    const QByteArray plainDoctype =
        "<!DOCTYPE "
        "rss><rss><channel><item><sparkle:version>1</sparkle:version></item></channel></rss>";
    EXPECT_EQ(AppUpdates::appcastLatest(plainDoctype), std::nullopt);

    // An undeclared entity is an error; the items before it stand.
    EXPECT_EQ(
        AppUpdates::appcastLatest(feed("<item><sparkle:version>1</sparkle:version></item>"
                                       "<item><sparkle:version>&x;</sparkle:version></item>")),
        QStringLiteral("1"));

    // Input over the cap is not read at all; input at the cap is.
    const QByteArray item = "<item><sparkle:version>3.1</sparkle:version></item>";
    // Holds the wrapper with no items, used to measure how many bytes the wrapper adds.
    const QByteArray shell = feed(QByteArray());
    // The 7 is the length of the comment marks, 4 for the opening and 3 for the closing one.
    // Shell, item, marks and filler therefore add up to exactly the cap. The filler is a letter
    // because two hyphens in a row are not allowed inside an XML comment.
    QByteArray padded = feed(
        item + "<!--" +
        QByteArray(AppUpdates::kMaxAppcastBytes - shell.size() - item.size() - 7, 'x') + "-->");
    // Guards the sum above: if the wrapper or the item changes and the size is off, the two checks
    // below would no longer test the boundary.
    ASSERT_EQ(padded.size(), AppUpdates::kMaxAppcastBytes);
    EXPECT_EQ(AppUpdates::appcastLatest(padded), QStringLiteral("3.1"));
    // One space between the item and the comment leaves the document well formed and makes it a
    // single byte too long, so only the size can explain the different result.
    padded.insert(padded.indexOf("<!--"), ' ');
    EXPECT_EQ(AppUpdates::appcastLatest(padded), std::nullopt);

    // Deep nesting and many items do not crash.
    const QByteArray deep = "<rss>" + QByteArray("<a>").repeated(200000) +
                            "<item><sparkle:version>2</sparkle:version></item>" +
                            QByteArray("</a>").repeated(200000) + "</rss>";
    // The item lies 200000 levels down and has no channel around it, so the reader must find items
    // at any depth and cannot spend call stack on each level.
    EXPECT_EQ(AppUpdates::appcastLatest(deep), QStringLiteral("2"));
}

// This guards running time as well as the result. Trimming 3 million spaces at each of 400000 end
// tags would take about 1.2 million million character steps.
TEST(AppUpdatesTest, AppcastTextBeforeManyEndTagsIsReadOnce) {
    // Spaces, then a run of end tags: the text was trimmed again at every
    // end tag, so this document took far longer than any test may run.
    // Versions keep their meaning: the text of the element just closed,
    // trimmed.
    constexpr int kTags = 400000;
    // These spaces follow the last opening tag, so they are the text in hand when the run of end
    // tags begins.
    const QByteArray padded(3'000'000, ' ');
    // The size is about 5.8 million bytes: 1.2 million for the opening tags, 3 million for the
    // spaces and 1.6 million for the end tags. The version comes after the run, so the reader has
    // to get through all of it to find 7.1.
    const QByteArray doc = "<rss><channel><item>" + QByteArray("<a>").repeated(kTags) + padded +
                           QByteArray("</a>").repeated(kTags) +
                           "<sparkle:version> 7.1 </sparkle:version></item></channel></rss>";
    // Over the cap the document would be refused unread, and the test would no longer exercise the
    // slow path.
    ASSERT_LE(doc.size(), AppUpdates::kMaxAppcastBytes);
    EXPECT_EQ(AppUpdates::appcastLatest(doc), QStringLiteral("7.1"));
}

TEST(AppUpdatesTest, AppcastRealFeeds) {
    VELMORA_REQUIRE_REALDATA();
    struct Row {
        const char* file;
        std::optional<QString> expected;
    };
    // The files differ in item order and in where the versions stand, as attributes or as
    // elements. The result must be the highest version wherever it stands in the file, not the
    // first or the last one.
    const Row rows[] = {
        {"amethyst_appcast_2014.xml", QStringLiteral("0.9.3")}, // oldest first
        {"hammerspoon_appcast.xml", QStringLiteral("1.1.0")},   // mixed attribute forms
        {"hexfiend_appcast.xml", QStringLiteral("2.18.1")},
        {"maccy_appcast.xml", QStringLiteral("2.7.1")},
        {"monitorcontrol_appcast.xml", QStringLiteral("4.2.0")}, // pre-releases, elements
        {"monitorcontrol_appcast2.xml", QStringLiteral("4.3.3")},
        {"sparkle-tests_testappcast.xml", QStringLiteral("5.0")},
        {"sparkle-tests_testappcast_channels.xml", QStringLiteral("7.0")},
        {"sparkle-tests_testappcast_phasedRollout.xml", QStringLiteral("3.0")},
        {"sparkle-tests_testlocalizedreleasenotesappcast.xml", QStringLiteral("6.3")},
        // Names are read as written: another prefix is not "sparkle:".
        {"sparkle-tests_testnamespaces.xml", std::nullopt},
    };
    for (const Row& r : rows) {
        const QString path = test::realDataFile(QStringLiteral("appcast/") + QLatin1String(r.file));
        // A missing file has to stop the test here. Reading an empty path gives an empty array,
        // which parses to nullopt, and that is exactly what the last row expects.
        ASSERT_FALSE(path.isEmpty()) << r.file;
        EXPECT_EQ(AppUpdates::appcastLatest(readFile(path)), r.expected) << r.file;
    }
}

// Only casks are reported; formulae in the same output are passed over, as the git entry in the
// first row shows.
TEST(AppUpdatesTest, BrewOutdated) {
    using O = AppUpdates::Outdated;
    struct Row {
        const char* name;
        const char* json;
        std::vector<O> expected;
    };
    // The last installed version is the one reported, so 120.0 and 121.0 give 121.0. If that list
    // is missing, empty or holds anything but strings, the entry stays with an empty installed
    // version. A name or current version of the wrong type drops just that entry, while an element
    // that is no object empties the whole result, including good entries before it.
    const Row rows[] = {
        {"entries in order",
         R"({"formulae":[{"name":"git","installed_versions":["2.0"],"current_version":"2.1"}],
             "casks":[{"name":"firefox","installed_versions":["120.0","121.0"],"current_version":"122.0"},
                      {"name":"zed","installed_versions":["0.1"],"current_version":"0.2","pinned":false}]})",
         {O{"firefox", "121.0", "122.0"}, O{"zed", "0.1", "0.2"}}},
        {"installed versions missing, empty or not strings",
         R"({"casks":[{"name":"a","current_version":"1"},
                      {"name":"b","installed_versions":[],"current_version":"2"},
                      {"name":"c","installed_versions":["1",2],"current_version":"3"},
                      {"name":"d","installed_versions":"1.0","current_version":"4"}]})",
         {O{"a", "", "1"}, O{"b", "", "2"}, O{"c", "", "3"}, O{"d", "", "4"}}},
        {"entries without a usable name or current version are skipped",
         R"({"casks":[{"name":"a","installed_versions":["1"]},
                      {"name":["b"],"current_version":"2"},
                      {"name":"c","current_version":3},
                      {"name":"d","current_version":"4"}]})",
         {O{"d", "", "4"}}},
        {"a non-object element empties the list",
         R"({"casks":[{"name":"a","current_version":"1"},"b"]})",
         {}},
        {"casks not an array", R"({"casks":{"name":"a","current_version":"1"}})", {}},
        {"no casks", R"({"formulae":[]})", {}},
        {"top-level array", R"([{"casks":[]}])", {}},
        {"invalid JSON", R"({"casks":[{"name":"a","current_version":"1"}])", {}},
        {"empty", "", {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AppUpdates::brewOutdated(QByteArray(r.json)), r.expected) << r.name;
}

TEST(AppUpdatesTest, BrewOutdatedOnRealCaskRecords) {
    VELMORA_REQUIRE_REALDATA();
    // These are single cask records of Homebrew's info output, not the
    // outdated list: alone they hold no "casks", and wrapped in one their
    // "name" is a list of names, not the token, so no entry is read.
    const QDir dir(test::realDataDir() + QStringLiteral("/homebrew"));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Without this check an empty folder would let the loop run zero times and the test pass
    // without testing anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QByteArray record = readFile(dir.filePath(file));
        // An empty record would also give an empty list, so the checks below would pass for the
        // wrong reason.
        ASSERT_FALSE(record.isEmpty()) << file.toStdString();
        EXPECT_TRUE(AppUpdates::brewOutdated(record).empty()) << file.toStdString();
        // Wrapping the record gets it past the check for a casks array, so this call reaches the
        // reading of the entry itself.
        EXPECT_TRUE(AppUpdates::brewOutdated("{\"casks\":[" + record + "]}").empty())
            << file.toStdString();
    }
}
