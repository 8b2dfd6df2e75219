/*
 * Checks how an app's search keywords are built and how a query is scored against them.
 * AppKeywords::keywords splits the app's name, category terms, document types and extra texts into
 * words and returns them sorted without repeats; score then counts the query's words that match,
 * or gives 0 when too few do. Splitting and stemming are tested on their own first, because
 * scoring rests on both. Document types also depend on the TypeIdentifiers that a PlatformScope
 * has installed, so the scope must be set up before keywords is called.
 */
#include "core/search/AppKeywords.h"
#include "core/formats/PropertyList.h"
#include "core/host/TypeIdentifiers.h"
#include "platform/Platform.h"
#include "platform/local/LocalTypeIdentifiers.h"
#include "support/TestSupport.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace velmora;

namespace {

/// `words` as an app's keywords hold them: distinct and sorted.
QStringList set(QStringList words) {
    // removeDuplicates keeps the first of each text in place, so the list is still sorted
    // afterwards and can be compared directly with what keywords returns.
    std::sort(words.begin(), words.end());
    words.removeDuplicates();
    return words;
}

// The name is fixed, so every result also holds "some" and "app" beside the words of the category.
QStringList appInCategory(const QString& category) {
    return AppKeywords::keywords(QStringLiteral("Some App"),
                                 {{QStringLiteral("LSApplicationCategoryType"), category}}, {});
}

/// A type database that knows two content types.
class FakeTypeIdentifiers : public TypeIdentifiers {
public:
    // Tells apart a type with texts, a type that is known but has none (com.example.bare), and an
    // unknown identifier, since keywords has to cope with all three.
    std::optional<Type> lookup(const QString& identifier) const override {
        if (identifier == QLatin1String("public.png"))
            return Type{QStringLiteral("PNG"), QStringLiteral("Portable Network Graphics image")};
        if (identifier == QLatin1String("com.example.bare"))
            return Type{std::nullopt, std::nullopt};
        return std::nullopt;
    }
};

} // namespace

TEST(AppKeywordsTest, Tokens) {
    // Words of one character are dropped, so "A to B" leaves only "to". Punctuation and the
    // underscore separate words, and repeats are kept: "edit edit" gives two tokens, which lets
    // score count both.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("Video-Call & Chat!"),
         {QStringLiteral("video"), QStringLiteral("call"), QStringLiteral("chat")}},
        {QStringLiteral("A to B"), {QStringLiteral("to")}},
        {QStringLiteral("edit edit"), {QStringLiteral("edit"), QStringLiteral("edit")}},
        {QStringLiteral("Ünïcode 3D_Max"),
         {QStringLiteral("ünïcode"), QStringLiteral("3d"), QStringLiteral("max")}},
        // A decomposed accent stays inside its word, which is composed.
        {QStringLiteral("cafe\u0301 x"), {QStringLiteral("caf\u00E9")}},
        {QString(), {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AppKeywords::tokens(text), expected) << text.toStdString();
}

TEST(AppKeywordsTest, Stems) {
    // An ending is cut only if at least three characters remain. "sing" and "user" therefore stay
    // whole, and "uses" loses just its "s", as cutting "es" would leave two. Characters are
    // counted, not UTF-8 bytes: "éés" stays although "éé" takes four bytes. A stem need not be a
    // word, and related words can differ: "notes" becomes "not" but "note" stays "note".
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("coding"), QStringLiteral("cod")},
        {QStringLiteral("developers"), QStringLiteral("develop")},
        {QStringLiteral("photos"), QStringLiteral("photo")},
        {QStringLiteral("pictures"), QStringLiteral("pictur")},
        {QStringLiteral("picture"), QStringLiteral("picture")},
        {QStringLiteral("notes"), QStringLiteral("not")},
        {QStringLiteral("maps"), QStringLiteral("map")},
        {QStringLiteral("edited"), QStringLiteral("edit")},
        {QStringLiteral("sing"), QStringLiteral("sing")},
        {QStringLiteral("user"), QStringLiteral("user")},
        {QStringLiteral("uses"), QStringLiteral("use")},
        {QStringLiteral("ééés"), QStringLiteral("ééé")},
        {QStringLiteral("éés"), QStringLiteral("éés")},
    };
    for (const auto& [word, stem] : cases)
        EXPECT_EQ(AppKeywords::stem(word), stem) << word.toStdString();
}

TEST(AppKeywordsTest, ScoreNeedsAtLeastHalfTheMeaningfulWords) {
    const QStringList photography =
        appInCategory(QStringLiteral("public.app-category.photography"));
    const QStringList video = appInCategory(QStringLiteral("public.app-category.video"));
    const QStringList note = set({QStringLiteral("note")});
    const QStringList notes = set({QStringLiteral("notes")});
    // The accents are written as separate combining marks here and as composed letters in the
    // query, so a match proves that both sides are brought to one form.
    const QStringList decomposed =
        AppKeywords::keywords(QStringLiteral("Cafe\u0301 Cre\u0300me"), {}, {});
    // Points to one of the lists above instead of copying it, so those lists must outlive the
    // cases.
    struct Case {
        const char* query;
        const QStringList* keywords;
        int expected;
    };
    // The score is the number of matching words. "edit video music song" matches two of four and
    // scores 2, while "music song chat edit video" matches two of five and scores 0. One hit is
    // enough for a query of one word, but not for "edit music", although that is half. Filler
    // words do not count at all: "open the app" scores 0 even though "app" is among the keywords.
    // "notes" misses the keyword "note" because its stem is "not".
    const std::vector<Case> cases = {
        {"open the app", &video, 0},
        {"I want a", &video, 0},
        {"", &video, 0},
        {"edit photos", &photography, 2},
        {"I want to edit some video", &video, 2},
        {"edit music", &video, 0},
        {"edit video clip music", &video, 3},
        {"edit video music song", &video, 2},
        {"music song chat edit video", &video, 0},
        {"video video", &video, 2},
        {"note", &note, 1},
        {"notes", &note, 0},
        {"notes", &notes, 1},
        {"Videos!", &video, 1},
        {"crème café", &decomposed, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppKeywords::score(QString::fromUtf8(c.query), *c.keywords), c.expected)
            << c.query;

    // Long texts (a pasted question, a link) take the hashed path and count alike.
    QStringList repeated;
    QStringList mostlyOther;
    // Builds 80 words that all match, and 40 words that do not.
    for (int i = 0; i < 40; ++i) {
        repeated << QStringLiteral("edit videos");
        mostlyOther << QStringLiteral("word%1").arg(i);
    }
    // Each repeat counts, so 40 times two words gives 80; "videos" matches the keyword "video"
    // through its stem.
    EXPECT_EQ(AppKeywords::score(repeated.join(u' '), video), 80);
    // Two of 42 words match, far below half, so the score is 0 and not 2.
    EXPECT_EQ(AppKeywords::score(mostlyOther.join(u' ') + QStringLiteral(" edit video"), video), 0);
}

TEST(AppKeywordsTest, KeywordsFromNameCategoryAndExtras) {
    // Extra texts are split like the name: "web browser" gives two keywords, and "x" is dropped as
    // a single character.
    EXPECT_EQ(AppKeywords::keywords(QStringLiteral("Final Cut Pro"), {},
                                    {QStringLiteral("web browser"), QStringLiteral("x")}),
              set({QStringLiteral("final"), QStringLiteral("cut"), QStringLiteral("pro"),
                   QStringLiteral("web"), QStringLiteral("browser")}));

    const QStringList social =
        appInCategory(QStringLiteral("public.app-category.social-networking"));
    EXPECT_TRUE(social.contains(QStringLiteral("video")) &&
                social.contains(QStringLiteral("call")));
    // Terms of several words are stored word by word, because a query is compared one word at a
    // time and could never match a whole phrase.
    EXPECT_FALSE(social.contains(QStringLiteral("video call")));

    const QStringList game = appInCategory(QStringLiteral("public.app-category.action-games"));
    EXPECT_TRUE(game.contains(QStringLiteral("play")) && game.contains(QStringLiteral("games")));

    // What the name alone gives. An unknown category and a category that is not a text (42) must
    // both add nothing to it.
    const QStringList nameOnly = set({QStringLiteral("some"), QStringLiteral("app")});
    EXPECT_EQ(appInCategory(QStringLiteral("public.app-category.unknown")), nameOnly);
    EXPECT_EQ(AppKeywords::keywords(QStringLiteral("Some App"),
                                    {{QStringLiteral("LSApplicationCategoryType"), 42}}, {}),
              nameOnly);
}

TEST(AppKeywordsTest, KeywordsFromDocumentTypes) {
    // The fake answers type lookups from here on, so the result does not depend on the types known
    // to the machine.
    PlatformScope<TypeIdentifiers> types(std::make_shared<FakeTypeIdentifiers>());
    // "PNG" is put in lower case, the wildcard "*" gives no keyword, and the unknown and the bare
    // content type add nothing. "image" comes both from the type's name and from the description
    // of public.png, but appears once in the result.
    const QVariantMap image{
        {QStringLiteral("CFBundleTypeName"), QStringLiteral("Raster Image")},
        {QStringLiteral("CFBundleTypeExtensions"),
         QVariantList{QStringLiteral("PNG"), QStringLiteral("*"), QStringLiteral("tiff")}},
        {QStringLiteral("LSItemContentTypes"),
         QVariantList{QStringLiteral("public.png"), QStringLiteral("com.example.unknown"),
                      QStringLiteral("com.example.bare")}},
    };
    // Each field has the wrong type. The number 3 spoils the whole list of extensions, so "ok" is
    // missing from the expected keywords too.
    const QVariantMap mistyped{
        {QStringLiteral("CFBundleTypeName"), 7},
        {QStringLiteral("CFBundleTypeExtensions"), QVariantList{QStringLiteral("ok"), 3}},
        {QStringLiteral("LSItemContentTypes"), QStringLiteral("public.png")},
    };
    const QVariantMap info{
        {QStringLiteral("CFBundleDocumentTypes"), QVariantList{image, mistyped}}};
    EXPECT_EQ(AppKeywords::keywords(QStringLiteral("Pix"), info, {}),
              set({QStringLiteral("pix"), QStringLiteral("raster"), QStringLiteral("image"),
                   QStringLiteral("png"), QStringLiteral("tiff"), QStringLiteral("portable"),
                   QStringLiteral("network"), QStringLiteral("graphics")}));

    // A list that is not all dictionaries is ignored whole.
    const QVariantMap bad{{QStringLiteral("CFBundleDocumentTypes"),
                           QVariantList{image, QStringLiteral("not a dictionary")}}};
    // The valid image entry is lost along with the bad one, which leaves only the name.
    EXPECT_EQ(AppKeywords::keywords(QStringLiteral("Pix"), bad, {}), set({QStringLiteral("pix")}));

    // This machine's database knows no identifier.
    PlatformScope<TypeIdentifiers> local(std::make_shared<LocalTypeIdentifiers>());
    const QVariantMap onlyContentTypes{
        {QStringLiteral("CFBundleDocumentTypes"),
         QVariantList{QVariantMap{
             {QStringLiteral("LSItemContentTypes"), QVariantList{QStringLiteral("public.png")}}}}}};
    EXPECT_EQ(AppKeywords::keywords(QStringLiteral("Pix"), onlyContentTypes, {}),
              set({QStringLiteral("pix")}));
}

TEST(AppKeywordsTest, KeywordsFromRealInfoPlists) {
    VELMORA_REQUIRE_REALDATA();
    // A file that cannot be read gives an empty map. Only the name's words would then remain, and
    // the checks below would fail.
    const auto read = [](const char* file) {
        const auto plist =
            PropertyList::readFile(test::realDataFile(QStringLiteral("infoplist/") + file));
        return plist ? plist->toMap() : QVariantMap();
    };
    const QStringList wezterm =
        AppKeywords::keywords(QStringLiteral("WezTerm"), read("wezterm_Info.plist"), {});
    for (const char* word : {"wezterm", "utilities", "disk", "sh", "zsh", "terminal", "shell"})
        EXPECT_TRUE(wezterm.contains(QString::fromUtf8(word))) << word;
    // Two of the six words go uncounted; "a" is one of them, being a single character.
    EXPECT_EQ(AppKeywords::score(QStringLiteral("a system tool for shell scripts"), wezterm), 4);

    const QStringList hexFiend =
        AppKeywords::keywords(QStringLiteral("Hex Fiend"), read("hexfiend_Info.source.plist"), {});
    EXPECT_TRUE(hexFiend.contains(QStringLiteral("debug")));
    EXPECT_FALSE(hexFiend.contains(QStringLiteral("*")));
}
