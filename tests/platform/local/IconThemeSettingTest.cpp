/*
 * Checks where the name of the icon theme is read from: the XSETTINGS data of an X display, KDE's
 * kdeglobals file and GNOME's settings key. A small writer builds the binary data setting by
 * setting, and the result goes either straight to the parser or through a test X server to the
 * lookup that weighs the sources. The last test has a kdeglobals file and a published setting side
 * by side, to show that the published one wins.
 */
#include "platform/local/IconThemeSetting.h"

#include "core/base/FileIO.h"
#include "platform/local/X11Desktop.h"
#include "support/TestSupport.h"
#include "support/X11Fixture.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// XSETTINGS data as a settings daemon publishes it, in either byte order.
class XSettingsWriter {
public:
    // Lays down the 12-byte header: a byte order mark and three filler bytes, then the serial and
    // the count. counted() relies on the count staying at offset 8.
    explicit XSettingsWriter(bool bigEndian) : big_(bigEndian) {
        data_.append(char(big_ ? 1 : 0));
        data_.append(3, '\0');
        card32(7); // serial
        card32(0); // count, set as settings are added
    }
    // Type 0: the value is always four bytes, so it needs neither a length nor padding.
    XSettingsWriter& integer(const QByteArray& name, quint32 value) {
        header(0, name);
        card32(value);
        return counted();
    }
    // Type 1: the length written is that of the bare text, and the padding comes on top. "Sans 10"
    // is stored as length 7, seven bytes and one zero.
    XSettingsWriter& string(const QByteArray& name, const QByteArray& value) {
        header(1, name);
        card32(quint32(value.size()));
        data_.append(value);
        pad(value.size());
        return counted();
    }
    // Type 2: eight bytes of filler for the four 16-bit channels. Their value doesn't matter, but
    // a reader has to step over exactly eight to find the next setting.
    XSettingsWriter& colour(const QByteArray& name) {
        header(2, name);
        data_.append(8, '\x7f');
        return counted();
    }
    QByteArray data() const { return data_; }

private:
    void card32(quint32 value) {
        char bytes[4];
        if (big_)
            qToBigEndian(value, bytes);
        else
            qToLittleEndian(value, bytes);
        data_.append(bytes, 4);
    }
    // The part that each setting starts with, whatever its type. The name's length is 16 bits wide
    // and leaves out the padding: "Gtk/Colour" is written as 10, followed by ten bytes and two
    // zeros.
    void header(char type, const QByteArray& name) {
        data_.append(type);
        data_.append('\0');
        char length[2];
        if (big_)
            qToBigEndian(quint16(name.size()), length);
        else
            qToLittleEndian(quint16(name.size()), length);
        data_.append(length, 2);
        data_.append(name);
        pad(name.size());
        card32(1); // last-change serial
    }
    // Fills up to a multiple of four. The outer remainder keeps a length that already fits from
    // getting four extra bytes: 10 gives 2, while 12 gives 0.
    void pad(qsizetype length) { data_.append((4 - length % 4) % 4, '\0'); }
    // Overwrites the count in place with four bytes for four, so nothing after it moves and data()
    // is complete after any setting.
    XSettingsWriter& counted() {
        ++count_;
        char bytes[4];
        if (big_)
            qToBigEndian(count_, bytes);
        else
            qToLittleEndian(count_, bytes);
        data_.replace(8, 4, QByteArray(bytes, 4));
        return *this;
    }

    bool big_;
    quint32 count_ = 0;
    QByteArray data_;
};

} // namespace

TEST(IconThemeSettingTest, XSettingsNameTheThemeInEitherByteOrder) {
    // The icon theme stands behind a setting of each type and before one more, so it is found only
    // if the others are skipped by their right sizes.
    const QByteArray usual = XSettingsWriter(false)
                                 .integer("Net/DoubleClickTime", 400)
                                 .colour("Gtk/Colour")
                                 .string("Gtk/FontName", "Sans 10")
                                 .string("Net/IconThemeName", "Papirus-Dark")
                                 .string("Net/ThemeName", "Greybird")
                                 .data();
    struct Case {
        const char* name;
        QByteArray data;
        QString theme;
    };
    // The data cut short ends after "Pap" while its length still says 12. The unknown byte order
    // replaces just the first four bytes, so the settings behind them are intact and the mark
    // alone makes the answer empty.
    const Case cases[] = {
        {"little-endian", usual, QStringLiteral("Papirus-Dark")},
        {"big-endian",
         XSettingsWriter(true)
             .integer("Xft/DPI", 98304)
             .string("Net/IconThemeName", "elementary")
             .data(),
         QStringLiteral("elementary")},
        {"no icon theme", XSettingsWriter(false).string("Net/ThemeName", "Adwaita").data(), {}},
        {"a path is no theme",
         XSettingsWriter(false).string("Net/IconThemeName", "../../x").data(),
         {}},
        {"cut short", usual.left(usual.indexOf("Papirus") + 3), {}},
        {"trailing bytes",
         XSettingsWriter(false).string("Net/IconThemeName", "Kept").data() + QByteArray(1, '\x01'),
         QStringLiteral("Kept")},
        {"empty", QByteArray(), {}},
        {"unknown byte order", QByteArray("\x05\0\0\0", 4) + usual.mid(4), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconThemeSetting::fromXSettings(c.data), c.theme) << c.name;
    // A name longer than the data says it has is not read past the end.
    QByteArray lying = XSettingsWriter(false).string("Net/IconThemeName", "Short").data();
    // The four bytes before the value are its length, low byte first, so this turns 5 into 127
    // although only five bytes and three of padding follow.
    lying[lying.indexOf("Short") - 4] = '\x7f';
    EXPECT_EQ(IconThemeSetting::fromXSettings(lying), QString());
}

TEST(IconThemeSettingTest, KdeGlobalsAndTheGnomeKey) {
    TempHome home;
    EXPECT_EQ(IconThemeSetting::fromKdeGlobals(), QString());
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral(".config/kdeglobals")),
                                        "[General]\nColorScheme=BreezeDark\n"
                                        "[Icons]\nTheme=breeze-dark\n"));
    EXPECT_EQ(IconThemeSetting::fromKdeGlobals(), QStringLiteral("breeze-dark"));

    // GNOME's key, read from a compiled schema of our own with its default.
    const QString schemas = home.file(QStringLiteral("schemas"));
    ASSERT_TRUE(FileIO::writeAtomically(
        schemas + QStringLiteral("/org.gnome.desktop.interface.gschema.xml"),
        "<schemalist><schema id='org.gnome.desktop.interface' "
        "path='/org/gnome/desktop/interface/'>"
        "<key name='icon-theme' type='s'><default>'Fixture-Gnome'</default></key>"
        "</schema></schemalist>"));
    // The schema has to be compiled before fromGnome() can read it from this folder. execute()
    // gives a negative number when the tool can't be started, so the test also fails where it
    // isn't installed.
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas}), 0);
    EXPECT_EQ(IconThemeSetting::fromGnome(schemas), QStringLiteral("Fixture-Gnome"));
    EXPECT_EQ(IconThemeSetting::fromGnome(home.file(QStringLiteral("none"))), QString());
}

// The running settings daemon's choice comes first.
TEST(IconThemeSettingTest, TheSettingsDaemonOfTheDisplayComesFirst) {
    VELMORA_START_X11(x);
    TempHome home;
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral(".config/kdeglobals")),
                                        "[Icons]\nTheme=breeze\n"));
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->xsettings(), std::nullopt);
    // Asks only that the name isn't Papirus yet, so that the match further down can come from
    // nothing but the published data.
    EXPECT_NE(IconThemeSetting::current(desktop.get()), QStringLiteral("Papirus"));

    // Published after the display was opened: the same desktop object has to notice a setting that
    // appears later.
    x->publishXSettings(XSettingsWriter(false).string("Net/IconThemeName", "Papirus").data());
    EXPECT_EQ(IconThemeSetting::current(desktop.get()), QStringLiteral("Papirus"));
}
