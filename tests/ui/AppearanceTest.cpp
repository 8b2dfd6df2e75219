// The colours of text below the main text, the accent, and the look of the
// shared controls that carry them.

#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/BrandButton.h"
#include "ui/CheckBox.h"
#include "ui/FlowLayout.h"
#include "ui/FormSection.h"
#include "ui/SecondaryButton.h"
#include "ui/Sidebar.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

using namespace velmora;

namespace {

/// A desktop's own palettes, as Qt's Fusion style and a dark desktop theme
/// give them: the roles the app does not set.
QPalette desktopPalette(bool dark) {
    QPalette p;
    const QColor window = dark ? QColor(0x35, 0x35, 0x35) : QColor(0xEF, 0xEF, 0xEF);
    const QColor text = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
    const QColor base = dark ? QColor(0x2A, 0x2A, 0x2A) : QColor(Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    }
    return p;
}

/// The darkest or lightest pixel's contrast against `background` in `area`
/// of `image`: how well what is drawn there stands out.
double standsOut(const QImage& image, const QRect& area, const QColor& background) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Appearance::contrast(image.pixelColor(x, y), background));
    return best;
}

/// `widget` drawn at its size hint on `background`.
QImage drawn(QWidget& widget, const QColor& background) {
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

/// The leftmost and rightmost columns holding a pixel that stands out at
/// least `ratio` against `background`, in rows `top` to `bottom`.
std::optional<std::pair<int, int>> inkColumns(const QImage& image, const QColor& background,
                                              double ratio) {
    std::optional<std::pair<int, int>> out;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Appearance::contrast(image.pixelColor(x, y), background) >= ratio) {
                if (!out)
                    out = std::pair{x, x};
                out->first = std::min(out->first, x);
                out->second = std::max(out->second, x);
            }
    return out;
}

} // namespace

TEST(AppearanceTest, ContrastIsTheRatioOfRelativeLuminances) {
    EXPECT_NEAR(Appearance::contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Appearance::contrast(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(Appearance::contrast(QColor(0x34, 0xC7, 0x59), Qt::white), 2.22, 0.01);
    EXPECT_NEAR(Appearance::contrast(QColor(0x30, 0x8C, 0xC6), Qt::white), 3.69, 0.01);
    EXPECT_NEAR(Appearance::contrast(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0,
                1e-9);
    // A colour that already reads stays as it is; one that does not moves
    // away from the backgrounds just enough.
    EXPECT_EQ(Appearance::readable(Qt::black, {Qt::white}), QColor(Qt::black));
    const QColor green = Appearance::readable(QColor(0x34, 0xC7, 0x59), {Qt::white});
    EXPECT_GE(Appearance::contrast(green, Qt::white), Appearance::kTextContrast);
    EXPECT_LT(Appearance::contrast(green, Qt::white), Appearance::kTextContrast + 0.3);
}

TEST(AppearanceTest, SecondaryTextReadsOnTheWindowCardsAndSidebarInBothAppearances) {
    const struct Role {
        const char* name;
        QColor (*colour)(const QPalette&);
    } roles[] = {
        {"secondary", Appearance::secondaryText},
        {"link", Appearance::linkText},
        {"success", Appearance::successText},
        {"warning", Appearance::warningText},
        {"destructive", Appearance::destructiveText},
        {"placeholder", [](const QPalette& p) { return p.color(QPalette::PlaceholderText); }},
    };
    for (const bool dark : {false, true}) {
        // The app's own appearance, and a desktop's palette the app runs
        // with on a real display.
        for (const bool own : {true, false}) {
            const QPalette palette = own ? Appearance::palette(dark) : desktopPalette(dark);
            const QList<QColor> backgrounds = Appearance::backgrounds(palette);
            ASSERT_EQ(backgrounds.size(), 3);
            EXPECT_EQ(backgrounds[0], palette.color(QPalette::Window));
            EXPECT_EQ(backgrounds[2], palette.color(QPalette::Base));
            for (const Role& role : roles) {
                if (!own && std::string(role.name) == "placeholder")
                    continue; // the desktop's own, not set by the app
                for (const QColor& background : backgrounds)
                    EXPECT_GE(Appearance::contrast(role.colour(palette), background),
                              Appearance::kTextContrast)
                        << role.name << (dark ? " dark" : " light") << (own ? " own" : " desktop")
                        << " on " << background.name().toStdString();
            }
            // Secondary text is fainter than the text itself.
            EXPECT_LT(Appearance::contrast(Appearance::secondaryText(palette), backgrounds[0]),
                      Appearance::contrast(palette.color(QPalette::WindowText), backgrounds[0]));
        }
        // The selected row's white text on the accent.
        const QPalette own = Appearance::palette(dark);
        EXPECT_EQ(own.color(QPalette::Highlight), Appearance::accent(dark));
        EXPECT_GE(Appearance::contrast(own.color(QPalette::HighlightedText),
                                       own.color(QPalette::Highlight)),
                  Appearance::kTextContrast);
    }
    EXPECT_EQ(Appearance::accent(false), Brand::tint(false));
}

TEST(AppearanceTest, TheApplicationTakesTheBrandAccentAndKeepsTheDesktopsOtherColours) {
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(desktopPalette(dark));
        Appearance::useAccentForApplication();
        const QPalette now = QApplication::palette();
        EXPECT_EQ(now.color(QPalette::Active, QPalette::Highlight), Appearance::accent(dark));
        EXPECT_EQ(now.color(QPalette::Inactive, QPalette::Highlight), Appearance::accent(dark));
        EXPECT_EQ(now.color(QPalette::HighlightedText), QColor(Qt::white));
        EXPECT_EQ(now.color(QPalette::Link), Appearance::linkText(desktopPalette(dark)));
        EXPECT_EQ(now.color(QPalette::Window), desktopPalette(dark).color(QPalette::Window));
        EXPECT_EQ(now.color(QPalette::Base), desktopPalette(dark).color(QPalette::Base));
    }
    QApplication::setPalette(before);
}

TEST(AppearanceTest, CaptionsAreAStepSmallerButNeverUnderElevenPixels) {
    QFont base;
    for (const int pixels : {9, 12, 13, 16}) {
        base.setPixelSize(pixels);
        EXPECT_EQ(Appearance::captionFont(base).pixelSize(), std::max(11, pixels - 2)) << pixels;
    }
}

TEST(AppearanceTest, SecondaryButtonsAreCapsulesWithTheirTextClearOfTheEdges) {
    const Appearance::Scope light(false);
    const QColor background = Appearance::palette(false).color(QPalette::Window);
    BrandButton brand(QStringLiteral("Restore this desk"));
    QMenu menu;
    const struct Case {
        const char* name;
        const char* text;
        bool withMenu;
    } cases[] = {
        {"plain", "Sort into folders by category", false},
        {"long", "In Ordner nach Kategorie sortieren", false},
        {"menu", "Add app", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecondaryButton button(QString::fromUtf8(c.text));
        if (c.withMenu)
            button.setMenu(&menu);
        const QImage image = drawn(button, background);
        // Rounded: the corner is the window's colour, the middle of the
        // left end is not.
        EXPECT_EQ(image.pixelColor(1, 1), background);
        EXPECT_NE(image.pixelColor(1, image.height() / 2), background);
        // The text (and the chevron) stand at least the side padding away
        // from either end: nothing dark reaches into it.
        const auto ink = inkColumns(image, background, 3.0);
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->first, SecondaryButton::kPadX - 1);
        EXPECT_LE(ink->second, image.width() - SecondaryButton::kPadX);
        EXPECT_GE(button.height(), SecondaryButton::kMinHeight);
        // Beside a brand button, as high as its capsule.
        button.matchHeight(brand);
        EXPECT_EQ(button.height(), brand.capsuleHeight());
    }
    // The chevron of a menu button lies after its text, not over it.
    SecondaryButton plain(QStringLiteral("Add app"));
    SecondaryButton withMenu(QStringLiteral("Add app"));
    withMenu.setMenu(&menu);
    const auto plainInk = inkColumns(drawn(plain, background), background, 3.0);
    const auto menuInk = inkColumns(drawn(withMenu, background), background, 3.0);
    ASSERT_TRUE(plainInk && menuInk);
    EXPECT_GE(menuInk->second - menuInk->first, plainInk->second - plainInk->first + 10);
}

TEST(AppearanceTest, ABoxShowsOnACardInBothAppearancesTickedOrNot) {
    for (const bool dark : {false, true}) {
        const Appearance::Scope appearance(dark);
        const QPalette palette = Appearance::palette(dark);
        const QColor card = Appearance::cardColour(palette);
        for (const bool ticked : {false, true}) {
            for (const bool enabled : {true, false}) {
                CheckBox box(QStringLiteral("Hide apps that weren't open then"));
                box.setChecked(ticked);
                box.setEnabled(enabled);
                const QImage image = drawn(box, card);
                // The box's own square, left of the label.
                const QRect square(0, 0, CheckBox::kBox + 2, image.height());
                EXPECT_GE(standsOut(image, square, card), enabled ? 3.0 : 1.8)
                    << (dark ? "dark " : "light ") << ticked << enabled;
            }
        }
    }
}

TEST(AppearanceTest, FormSectionShowsSeparatorsOnlyBetweenShownRows) {
    FormSection section(QStringLiteral("Other apps"));
    QList<QWidget*> holders;
    for (const char* text : {"first", "second", "third"})
        holders.append(section.addRow(new QLabel(QString::fromLatin1(text))));
    section.show();
    const auto separatorShown = [&](int row) {
        // A holder's first child widget is its separator.
        return holders[row]
            ->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
            .first()
            ->isVisible();
    };
    EXPECT_FALSE(separatorShown(0));
    EXPECT_TRUE(separatorShown(1));
    EXPECT_TRUE(separatorShown(2));
    holders[0]->hide(); // the second row is on top now
    EXPECT_FALSE(separatorShown(1));
    EXPECT_TRUE(separatorShown(2));
    holders[0]->show();
    holders[1]->hide();
    EXPECT_FALSE(separatorShown(0));
    EXPECT_TRUE(separatorShown(2));
}

TEST(AppearanceTest, TheSidebarsChosenRowIsAPlateSetInFromTheSidesBelowAGap) {
    for (const bool dark : {false, true}) {
        const Appearance::Scope appearance(dark);
        Sidebar sidebar;
        sidebar.resize(190, 200);
        for (const char* title : {"Yesterday", "Monday 14 Dec"}) {
            auto* item = new QListWidgetItem(QString::fromLatin1(title), &sidebar);
            item->setData(Sidebar::kSubtitleRole, QStringLiteral("4 snapshots"));
        }
        sidebar.setCurrentRow(0);
        sidebar.show();
        const QImage image = sidebar.grab().toImage();
        const QRect row = sidebar.visualItemRect(sidebar.item(0));
        const QPoint at = sidebar.viewport()->mapTo(&sidebar, row.topLeft());
        // Room above the first row.
        EXPECT_GE(at.y(), Sidebar::kEndGap);
        const int middle = at.y() + row.height() / 2;
        const QColor accent = sidebar.palette().color(QPalette::Highlight);
        EXPECT_EQ(image.pixelColor(Sidebar::kInset + 3, middle).rgb(), accent.rgb());
        EXPECT_NE(image.pixelColor(2, middle).rgb(), accent.rgb());
        EXPECT_NE(image.pixelColor(sidebar.width() - 3, middle).rgb(), accent.rgb());
        // Both lines of the chosen row are white on it, and readable.
        EXPECT_GE(standsOut(image, QRect(at.x() + 30, at.y() + 2, 80, row.height() - 4), accent),
                  Appearance::kTextContrast);
        // A row with a second line is taller than one line.
        auto* single = new QListWidgetItem(QStringLiteral("Today"), &sidebar);
        EXPECT_GT(row.height(), sidebar.visualItemRect(single).height());
    }
}

TEST(AppearanceTest, AFlowingRowOfButtonsGoesOnInANewLineAndStaysInItsWidth) {
    QWidget row;
    auto* flow = new FlowLayout(&row);
    QList<SecondaryButton*> buttons;
    for (const char* text :
         {"Launchpad-Layout importieren", "Nach Kategorie in Ordner sortieren", "A–Z sortieren"}) {
        buttons.append(new SecondaryButton(QString::fromUtf8(text)));
        flow->addWidget(buttons.last());
    }
    const int oneLine = buttons[0]->sizeHint().height();
    const int all = flow->sizeHint().width();
    for (const int width : {all + 40, all - 10, buttons[1]->sizeHint().width() + 4}) {
        SCOPED_TRACE(width);
        const int height = flow->heightForWidth(width);
        row.resize(width, height);
        flow->setGeometry(QRect(0, 0, width, height));
        for (const SecondaryButton* b : buttons) {
            EXPECT_TRUE(QRect(0, 0, width, height).contains(b->geometry()));
            EXPECT_EQ(b->size(), b->sizeHint()); // never squeezed
        }
        // One line when all fit; else as many as it takes.
        const int lines = width >= all ? 1 : (width > buttons[1]->sizeHint().width() * 2 ? 2 : 3);
        EXPECT_EQ(height, lines * oneLine + (lines - 1) * flow->spacing());
    }
    // A hidden button takes no place.
    buttons[1]->hide();
    EXPECT_EQ(flow->sizeHint().width(), all - buttons[1]->sizeHint().width() - flow->spacing());
}
