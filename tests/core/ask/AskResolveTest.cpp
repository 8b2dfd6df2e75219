/*
 * Checks the two lookups that turn loose text into usable values: bundleIDs matches app names
 * against a list of apps, and urls picks web addresses out of a sentence. Names are tried from the
 * strictest match to the loosest, and an app is returned once, in the order of the names.
 * Addresses come back in text order with repeats kept. Text that fits nothing is dropped without
 * an error.
 */
#include "core/ask/AskResolve.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Keywords stay empty and the use count is 0, so the matches below can rest only on the
// identifier, the name and the list order.
AskApp app(const char* id, const char* name) {
    return AskApp{QString::fromUtf8(id), QString::fromUtf8(name), {}, 0};
}

QStringList strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

} // namespace

TEST(AskResolveTest, BundleIDs) {
    // The entries overlap on purpose. "notes" is the identifier of Jotter and also the name of
    // another app, so "NOTES" shows that identifiers go before names. For "Not", Jotter comes
    // first in the list but only its identifier fits, so the prefix step must look at names and
    // finds Notes before Notable.
    const QList<AskApp> apps{
        app("notes", "Jotter"),          // an identifier that is another app's name
        app("com.apple.Notes", "Notes"), //
        app("com.example.notable", "Notable"),
        app("com.apple.Safari", "Safari"),
        app("com.microsoft.VSCode", "Visual Studio Code"),
        app("com.example.cafe", "Cafe\u0301 Menu"),
        app("com.example.cafeteria", "Cafeteria"),
    };
    struct Row {
        const char* name;
        QStringList names;
        QList<AskApp> apps;
        QStringList expected;
    };
    // Prefixes work both ways, but a longer text must have a space after the app's name: "safari
    // browser window" matches, "safariwindow" does not. With "cafe", the first candidate has a
    // combining accent after its "e", which makes a different character, so Cafeteria is chosen.
    const Row rows[] = {
        {"no names", {}, apps, {}},
        {"no apps", strings({"Safari"}), {}, {}},
        {"only trimmed characters", strings({" . \"' , ", "", "\n\t"}), apps, {}},
        {"wrapped in spaces and apostrophes", strings({"  'safari'. "}), apps,
         strings({"com.apple.Safari"})},
        {"inner characters stay", strings({"Safari's"}), apps, {}},
        {"identifier first, ignoring case", strings({"NOTES"}), apps, strings({"notes"})},
        {"identifier", strings({"COM.APPLE.SAFARI"}), apps, strings({"com.apple.Safari"})},
        {"display name ignoring case", strings({"jOTTER"}), apps, strings({"notes"})},
        {"name prefix: first app in the list wins", strings({"Not"}), apps,
         strings({"com.apple.Notes"})},
        {"longer name begins with an app's name", strings({"safari browser window"}), apps,
         strings({"com.apple.Safari"})},
        {"app name without the space is no prefix", strings({"safariwindow"}), apps, {}},
        {"same app twice gives one id",
         strings({"Safari", "safari.", "Jotter", "com.apple.safari"}), apps,
         strings({"com.apple.Safari", "notes"})},
        {"order of the names", strings({"Notable", "Safari"}), apps,
         strings({"com.example.notable", "com.apple.Safari"})},
        {"fuzzy: a later word", strings({"code"}), apps, strings({"com.microsoft.VSCode"})},
        {"fuzzy: a substring", strings({"afar"}), apps, strings({"com.apple.Safari"})},
        {"fuzzy: one typing error scores exactly 300", strings({"safaro"}), apps,
         strings({"com.apple.Safari"})},
        {"fuzzy: letters in order score below 500", strings({"sfri"}), apps, {}},
        {"fuzzy: nothing", strings({"xyz"}), apps, {}},
        {"a prefix ends between characters", strings({"cafe"}), apps,
         strings({"com.example.cafeteria"})},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AskResolve::bundleIDs(r.names, r.apps), r.expected) << r.name;
}

TEST(AskResolveTest, Urls) {
    struct Row {
        const char* text;
        QStringList expected;
    };
    const Row rows[] = {
        {"", {}},
        {"open mail", {}},
        {"see (example.com),", strings({"https://example.com"})},
        {"docs at example.com/path/a?q=1&x=2#top",
         strings({"https://example.com/path/a?q=1&x=2#top"})},
        {"https://example.com/x and http://localhost:8080/y",
         strings({"https://example.com/x", "http://localhost:8080/y"})},
        {"'https://x.org';", strings({"https://x.org"})},
        {"Visit https://example.com.", strings({"https://example.com."})},
        {"example.com example.com", strings({"https://example.com", "https://example.com"})},
        {"a.com\nb.org\tc.net", strings({"https://a.com", "https://b.org", "https://c.net"})},
        {"e.g. i.e. U.S.", {}},
        {"version 1.2.3 and v2.0 and app.v2", {}},
        {"3com.com", {}},
        {"HTTPS://example.com", {}},
        {"Https://example.com", {}},
        {"https://exa<mple>.com https://example.com/%zz", {}},
        {"ftp://example.com", {}},
        {"localhost/path", {}},
        {"foo.c notes.txt", strings({"https://notes.txt"})},
        {"\u00FCbung.de caf\u00E9.fr", strings({"https://\u00FCbung.de", "https://caf\u00E9.fr"})},
        {"\u0661example.com", {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(AskResolve::urls(QString::fromUtf8(r.text)), r.expected)
            << "text: " << r.text << " got "
            << AskResolve::urls(QString::fromUtf8(r.text)).join(u' ').toStdString();
    }
}
