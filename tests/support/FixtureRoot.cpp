/*
 * Builds a small imitation of a Mac's app folders and of a home folder below paths that the caller
 * gives. The table in `apps()` is the single source: `writeSystem` walks it, and for each row
 * writes the bundle through `writeBundle`, paints the icon with `iconPicture` and stores it inside
 * that bundle. `writeHome` is independent of the table and only creates empty documents. Both stop
 * at the first failure, report it through `error` and leave on disk what was already written.
 */
#include "support/FixtureRoot.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "support/FixtureBundles.h"
#include "support/IcnsFixture.h"
#include "ui/Symbols.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantList>

#include <stdexcept>

namespace velmora::test {
namespace {

// Names the folder an app is written to; `folderOf` maps each value to a path, so a new value
// needs a case there.
enum class Place { system, utilities, applications };

/// One app of the fixture: where it lies, what its Info.plist says and how
/// its icon looks (a Material icon on a two-colour gradient).
struct App {
    // Serves three times: as the folder name before ".app", as CFBundleName and as
    // CFBundleExecutable. Two rows with the same name and place would write over each other.
    const char* name;
    const char* bundleID;
    // Has no default, and the table fills the fields by position, so the order of the members here
    // must match the order of the values in each row.
    Place place;
    const char* category; ///< without "public.app-category."
    // The icon's name as text, which `iconPicture` draws with the symbol font. It is read as
    // Latin-1, so it has to stay within that character set.
    const char* glyph;
    // Colours are written as 0xAARRGGBB. The first two digits are the opacity and must be FF for a
    // solid icon, because the alpha is kept when painting.
    QRgb top;
    QRgb bottom;
    // Opaque white unless a row says otherwise; rows with a pale gradient give a darker ink so
    // that the symbol stays visible.
    QRgb ink = 0xFFFFFFFF;
    // Comes after `ink`, so a row that lists document types must also spell out its ink, even when
    // that is the default white. Mail and Preview do so.
    QStringList documentTypes = {};
    // URL schemes the app claims, such as "mailto" for Mail. Left empty, the bundle gets no
    // CFBundleURLTypes key at all.
    QStringList schemes = {};
};

const QList<App>& apps() {
    // Built once, on the first call, and then shared by reference. `appCount` and `writeSystem`
    // therefore see the same rows, and adding a row is enough to change both.
    static const QList<App> list = {
        // Loose apps of the grid.
        {"Mail",
         "com.apple.mail",
         Place::system,
         "productivity",
         "mail",
         0xFF5AB8FF,
         0xFF1565E0,
         0xFFFFFFFF,
         {"com.apple.mail.email"},
         {"mailto"}},
        {"Messages", "com.apple.MobileSMS", Place::system, "social-networking", "chat_bubble",
         0xFF6EE37A, 0xFF1FB436},
        {"FaceTime", "com.apple.FaceTime", Place::system, "social-networking", "videocam",
         0xFF6EE37A, 0xFF1A9E30},
        {"Calendar",
         "com.apple.iCal",
         Place::system,
         "productivity",
         "event",
         0xFFFFFFFF,
         0xFFE9E9EC,
         0xFFE53935,
         {"com.apple.ical.ics"}},
        {"Notes", "com.apple.Notes", Place::system, "productivity", "sticky_note_2", 0xFFFFE27A,
         0xFFF6BE1A, 0xFF5D4300},
        {"Reminders", "com.apple.reminders", Place::system, "productivity", "checklist", 0xFFFFFFFF,
         0xFFE9E9EC, 0xFFFF8F00},
        {"Contacts",
         "com.apple.AddressBook",
         Place::system,
         "productivity",
         "contacts",
         0xFFC9A27E,
         0xFF8D6748,
         0xFFFFFFFF,
         {"public.vcard"}},
        {"Phone", "com.apple.mobilephone", Place::system, "social-networking", "call", 0xFF6EE37A,
         0xFF1FB436},
        {"Preview",
         "com.apple.Preview",
         Place::system,
         "productivity",
         "image",
         0xFF7FD7F7,
         0xFF1E88C8,
         0xFFFFFFFF,
         {"com.adobe.pdf", "public.png", "public.jpeg"}},
        {"TextEdit",
         "com.apple.TextEdit",
         Place::system,
         "productivity",
         "edit_note",
         0xFFFFFFFF,
         0xFFDADADF,
         0xFF37474F,
         {"public.plain-text", "public.rtf"}},
        {"Journal", "com.apple.journal", Place::system, "lifestyle", "auto_stories", 0xFFB388FF,
         0xFF7C4DFF},
        {"Shortcuts", "com.apple.shortcuts", Place::system, "productivity", "bolt", 0xFFFF6FA8,
         0xFF5C6BFF},
        {"Passwords", "com.apple.Passwords", Place::system, "utilities", "vpn_key", 0xFF8FA4BF,
         0xFF4A5D78},
        {"Home", "com.apple.Home", Place::system, "lifestyle", "home", 0xFFFFB74D, 0xFFF57C00},
        {"Find My", "com.apple.findmy", Place::system, "navigation", "my_location", 0xFF6EE37A,
         0xFF14A06F},
        {"App Store", "com.apple.AppStore", Place::system, "utilities", "storefront", 0xFF5AB8FF,
         0xFF1565E0},
        {"System Settings", "com.apple.systempreferences", Place::system, "utilities", "settings",
         0xFFB0B4BC, 0xFF6B707A},
        {"Calculator", "com.apple.calculator", Place::system, "utilities", "calculate", 0xFF5A5D63,
         0xFF2B2D31, 0xFFFF9F0A},
        {"Dictionary", "com.apple.Dictionary", Place::system, "reference", "menu_book", 0xFFE57373,
         0xFFB71C1C},
        {"Stickies", "com.apple.Stickies", Place::system, "productivity", "note", 0xFFFFF176,
         0xFFFBC02D, 0xFF5D4300},
        {"Voice Memos", "com.apple.VoiceMemos", Place::system, "utilities", "mic", 0xFF3A3A3F,
         0xFF141416, 0xFFFF453A},
        {"QuickTime Player",
         "com.apple.QuickTimePlayerX",
         Place::system,
         "entertainment",
         "play_circle_filled",
         0xFF4F6D9A,
         0xFF1C2D4A,
         0xFFFFFFFF,
         {"public.movie"}},
        {"Font Book",
         "com.apple.FontBook",
         Place::system,
         "utilities",
         "font_download",
         0xFFF5F5F7,
         0xFFD5D5DA,
         0xFF37474F,
         {"public.font"}},
        {"Automator", "com.apple.Automator", Place::system, "developer-tools", "smart_toy",
         0xFFB0BEC5, 0xFF607D8B},
        {"Time Machine", "com.apple.backup.launcher", Place::system, "utilities", "history",
         0xFF4DB6AC, 0xFF00796B},
        {"Mission Control", "com.apple.exposelauncher", Place::system, "utilities", "view_quilt",
         0xFF9FA8DA, 0xFF3949AB},
        {"Siri", "com.apple.Siri", Place::system, "utilities", "graphic_eq", 0xFFFF6FA8,
         0xFF3D5AFE},
        {"iPhone Mirroring", "com.apple.ScreenContinuity", Place::system, "utilities",
         "phone_iphone", 0xFF90A4AE, 0xFF455A64},
        {"Apps", "com.apple.apps.launcher", Place::system, "utilities", "apps", 0xFF80DEEA,
         0xFF0097A7},
        // Creativity.
        {"Photos",
         "com.apple.Photos",
         Place::system,
         "photography",
         "local_florist",
         0xFFFFFFFF,
         0xFFEDEDF0,
         0xFFFF6D00,
         {"public.jpeg", "public.heic"}},
        {"Image Playground", "com.apple.GenerativePlaygroundApp", Place::system, "graphics-design",
         "auto_awesome", 0xFFFFB3E6, 0xFF7E57FF},
        {"Freeform", "com.apple.freeform", Place::system, "productivity", "gesture", 0xFFFFFFFF,
         0xFFE6E6EB, 0xFF1E88E5},
        {"Photo Booth", "com.apple.PhotoBooth", Place::system, "entertainment", "photo_camera",
         0xFFEF5350, 0xFFB71C1C},
        {"Image Capture", "com.apple.Image_Capture", Place::system, "photography", "camera_alt",
         0xFF90A4AE, 0xFF546E7A},
        // Entertainment.
        {"Music",
         "com.apple.Music",
         Place::system,
         "music",
         "music_note",
         0xFFFF6B81,
         0xFFE8163A,
         0xFFFFFFFF,
         {"public.mp3", "public.mpeg-4-audio"}},
        {"TV", "com.apple.TV", Place::system, "entertainment", "tv", 0xFF3A3A3F, 0xFF111113},
        {"Podcasts", "com.apple.podcasts", Place::system, "entertainment", "podcasts", 0xFFD58CFF,
         0xFF8E24AA},
        {"Books",
         "com.apple.iBooksX",
         Place::system,
         "books",
         "auto_stories",
         0xFFFFB74D,
         0xFFFF6F00,
         0xFFFFFFFF,
         {"org.idpf.epub-container"}},
        {"Games", "com.apple.games", Place::system, "games", "sports_esports", 0xFF7C8CFF,
         0xFFE040FB},
        {"Chess", "com.apple.Chess", Place::system, "board-games", "castle", 0xFF8D6E63,
         0xFF4E342E},
        // Information.
        {"News", "com.apple.news", Place::system, "news", "newspaper", 0xFFFF5A6E, 0xFFD50032},
        {"Stocks", "com.apple.stocks", Place::system, "finance", "trending_up", 0xFF2E2E33,
         0xFF0B0B0D, 0xFF34C759},
        {"Weather", "com.apple.weather", Place::system, "weather", "wb_sunny", 0xFF64B5F6,
         0xFF1E63C4, 0xFFFFD54F},
        {"Maps", "com.apple.Maps", Place::system, "navigation", "map", 0xFF81C784, 0xFF2E7D32},
        {"Clock", "com.apple.clock", Place::system, "utilities", "schedule", 0xFF2E2E33,
         0xFF0B0B0D},
        {"Tips", "com.apple.tips", Place::system, "reference", "lightbulb", 0xFFFFD54F, 0xFFFFA000,
         0xFF5D4300},
        // Utilities.
        {"Terminal",
         "com.apple.Terminal",
         Place::utilities,
         "developer-tools",
         "terminal",
         0xFF3A3A3F,
         0xFF111113,
         0xFFE0E0E0,
         {"public.unix-executable"}},
        {"Activity Monitor", "com.apple.ActivityMonitor", Place::utilities, "utilities",
         "monitor_heart", 0xFF3A3A3F, 0xFF111113, 0xFF34C759},
        {"Disk Utility", "com.apple.DiskUtility", Place::utilities, "utilities", "storage",
         0xFFB0B4BC, 0xFF6B707A},
        {"Console", "com.apple.Console", Place::utilities, "developer-tools", "receipt_long",
         0xFF4A4A50, 0xFF1E1E22, 0xFFFFCA28},
        {"Screenshot", "com.apple.screenshot.launcher", Place::utilities, "utilities", "screenshot",
         0xFFB0B4BC, 0xFF6B707A},
        {"Script Editor",
         "com.apple.ScriptEditor2",
         Place::utilities,
         "developer-tools",
         "code",
         0xFF90A4AE,
         0xFF546E7A,
         0xFFFFFFFF,
         {"com.apple.applescript.script"}},
        {"System Information", "com.apple.SystemProfiler", Place::utilities, "utilities", "info",
         0xFFB0B4BC, 0xFF6B707A},
        {"Digital Color Meter", "com.apple.DigitalColorMeter", Place::utilities, "utilities",
         "colorize", 0xFF7986CB, 0xFF303F9F},
        {"Grapher", "com.apple.grapher", Place::utilities, "education", "show_chart", 0xFF4DD0E1,
         0xFF00838F},
        {"ColorSync Utility", "com.apple.ColorSyncUtility", Place::utilities, "utilities",
         "palette", 0xFFFFFFFF, 0xFFE6E6EB, 0xFF8E24AA},
        {"Audio MIDI Setup", "com.apple.audio.AudioMIDISetup", Place::utilities, "utilities",
         "piano", 0xFFB0B4BC, 0xFF6B707A},
        {"Bluetooth File Exchange", "com.apple.BluetoothFileExchange", Place::utilities,
         "utilities", "bluetooth", 0xFF64B5F6, 0xFF1565C0},
        {"Migration Assistant", "com.apple.MigrateAssistant", Place::utilities, "utilities",
         "swap_horiz", 0xFFB0B4BC, 0xFF6B707A},
        {"VoiceOver Utility", "com.apple.VoiceOverUtility", Place::utilities, "utilities",
         "record_voice_over", 0xFF90A4AE, 0xFF37474F},
        {"Screen Sharing", "com.apple.ScreenSharing", Place::utilities, "utilities", "screen_share",
         0xFF64B5F6, 0xFF1565C0},
        {"AirPort Utility", "com.apple.airport.airportutility", Place::utilities, "utilities",
         "wifi", 0xFFB0B4BC, 0xFF6B707A},
        {"Print Center", "com.apple.PrintCenter", Place::utilities, "utilities", "print",
         0xFFB0B4BC, 0xFF6B707A},
        {"Magnifier", "com.apple.Magnifier", Place::utilities, "utilities", "zoom_in", 0xFF5A5D63,
         0xFF2B2D31},
        {"Boot Camp Assistant", "com.apple.bootcampassistant", Place::utilities, "utilities", "dns",
         0xFFB0B4BC, 0xFF6B707A},
        // In "/Applications".
        {"Safari",
         "com.apple.Safari",
         Place::applications,
         "productivity",
         "explore",
         0xFF5AB8FF,
         0xFF1565E0,
         0xFFFFFFFF,
         {"public.html", "public.url"},
         {"http", "https"}},
    };
    return list;
}

/// A 256-pixel app icon: the gradient square with rounded corners inside a
/// clear margin, as app icons are drawn, and the symbol in the middle.
QImage iconPicture(const App& app) {
    // Has to agree with the "ic08" type that `writeSystem` stores the picture under, which is the
    // 256-pixel entry of an icns file.
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this the margin and the corners would show
    // garbage instead of being clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A margin of 22 on each side leaves 256 - 44 = 212 pixels, so the body runs from 22 to 234
    // both ways and is centred on 128.
    const QRectF body(22, 22, side - 44, side - 44);
    QPainterPath shape;
    shape.addRoundedRect(body, 48, 48);
    // A faint shadow: the same shape moved down by 4 pixels, in black at 40 of 255 opacity. It is
    // painted first so that the body covers all of it but a thin strip at the lower edge, which
    // ends at 238 and so still fits the image.
    painter.fillPath(shape.translated(0, 4), QColor(0, 0, 0, 40));
    // Both ends share the same x, so the colour changes only from top to bottom: pure `top` at y =
    // 22, an even mix at 128 and pure `bottom` at 234.
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    // `fromRgba` keeps the alpha byte, while the QColor constructor that takes a QRgb ignores it.
    fill.setColorAt(0, QColor::fromRgba(app.top));
    fill.setColorAt(1, QColor::fromRgba(app.bottom));
    painter.fillPath(shape, fill);
    // Text takes its colour from the pen, not from a brush, so this must come before `drawText`.
    painter.setPen(QColor::fromRgba(app.ink));
    painter.setFont(Symbols::font(120));
    // What is drawn is the icon's name, for example "mail"; the font set above makes a picture of
    // it. With an ordinary font the word itself would appear. Centring in `body` rather than in
    // the image gives the same middle, as the margins are equal.
    painter.drawText(body, Qt::AlignCenter, QString::fromLatin1(app.glyph));
    return image;
}

QString folderOf(const QString& root, Place place) {
    // There is no default case, so a compiler can warn when a new `Place` is not handled here.
    switch (place) {
    case Place::system:
        return root + QStringLiteral("/System/Applications");
    case Place::utilities:
        return root + QStringLiteral("/System/Applications/Utilities");
    case Place::applications:
        return root + QStringLiteral("/Applications");
    }
    // Reached only by a value outside the enumeration; it also gives the function a result on
    // every path.
    return root;
}

} // namespace

// Taken from the table itself, so a test that compares against it needs no change when rows are
// added or removed.
int FixtureRoot::appCount() {
    return int(apps().size());
}

// `root` stands in for "/": with root "/tmp/r", Mail ends up in
// "/tmp/r/System/Applications/Mail.app" and Safari in "/tmp/r/Applications/Safari.app". Returns
// true only once every row has both its Info.plist and its icon.
bool FixtureRoot::writeSystem(const QString& root, QString* error) {
    for (const App& app : apps()) {
        // The fields not set below keep their defaults, so these plists are written as XML,
        // without a display name and without the background or UI element flags.
        FixtureApp bundle =
            fixtureApp(QString::fromUtf8(app.name), QString::fromUtf8(app.bundleID));
        // The table holds just the last part of the category, so "music" becomes
        // "public.app-category.music" here.
        bundle.category = QStringLiteral("public.app-category.") + QString::fromUtf8(app.category);
        bundle.documentTypes = app.documentTypes;
        // Only the plist key is set; no executable file is written, so these bundles can be read
        // but not launched.
        bundle.executable = QString::fromUtf8(app.name);
        // The name is given without its extension and must match the "AppIcon.icns" file written
        // below, or a reader of the plist would not find the icon.
        bundle.extra.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
        if (!app.schemes.isEmpty()) {
            // All schemes of an app go into one entry: Safari gets a single dictionary that lists
            // both "http" and "https".
            QVariantMap type;
            type.insert(QStringLiteral("CFBundleURLSchemes"), QVariant(app.schemes).toList());
            bundle.extra.insert(QStringLiteral("CFBundleURLTypes"), QVariantList{type});
        }
        // `writeBundle` reports trouble by throwing, while this function promises a bool and a
        // message. The catch below translates between the two, so these failures do not escape to
        // the caller as exceptions.
        try {
            // Comes first because it returns the bundle's path, which the icon's path is built
            // from.
            const QString path = writeBundle(folderOf(root, app.place), bundle);
            const QByteArray icns = makeIcns(QByteArrayLiteral("ic08"), iconPicture(app));
            QString why;
            // This write reports failure by its return value instead of throwing, hence the second
            // way out with the same result.
            if (!FileIO::writeAtomically(path + QStringLiteral("/Contents/Resources/AppIcon.icns"),
                                         icns, &why)) {
                setError(error, why);
                return false;
            }
        } catch (const std::exception& e) {
            setError(error, QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

// `home` is the folder that takes the place of the user's home. The names matter and the contents
// do not, so a search by file name finds these files but one by content would not.
bool FixtureRoot::writeHome(const QString& home, QString* error) {
    // The documents the demo's file results and workspaces name, and those
    // the self test's file searches find ("velmora", "read").
    for (const char* file :
         {"Documents/Q4 plan.pages", "Documents/Trip plan.numbers", "Desktop/plan sketch.png",
          "Downloads/Floor plan.pdf", "Documents/Novel draft.pages", "Documents/velmora notes.txt",
          "Documents/Reading list.txt"}) {
        QString why;
        // An empty byte array makes a file of zero length. The relative name is joined to `home`,
        // so "Desktop/plan sketch.png" lands in the Desktop folder below it.
        if (!FileIO::writeAtomically(QDir(home).filePath(QString::fromUtf8(file)), QByteArray(),
                                     &why)) {
            setError(error, why);
            return false;
        }
    }
    return true;
}

} // namespace velmora::test
