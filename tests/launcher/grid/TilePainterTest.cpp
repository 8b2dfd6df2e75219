/*
 * Paints tiles into in-memory images and judges them by their pixels, so a drawing rule is checked
 * without a stored reference picture. The static helpers opaqueShape, iconRect and labelLines are
 * called directly. The shared painter takes a look, which says what a tile shows, and a cell,
 * which says where. It outlives a single test, so the tests that paint with it first make a model
 * and then call clear(). The image loops then look for alpha, brightness or a difference between
 * two pictures, and the row or rectangle found is compared with what the painter promises.
 */
#include "launcher/grid/TilePainter.h"

#include "support/ModelFixture.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

TEST(TilePainterTest, AnOpaqueShapeIsClearOrOpaqueAndKeepsTheIconsOutline) {
    // A rounded icon with a soft shadow and a translucent middle, as the
    // folder icon is.
    QImage icon(88, 88, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        // The painter ends with this block, before the icon is read.
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        // The shadow covers the whole picture, so no pixel starts out fully clear. At (1, 1) the
        // alpha of 12 has to drop to 0.
        p.fillRect(icon.rect(), QColor(0, 0, 0, 12)); // shadow
        QPainterPath shape;
        shape.addRoundedRect(QRectF(4, 4, 80, 80), 20, 20);
        // Over the shadow this gives an alpha of about 64 + 12 * 191 / 255 = 73, which has to rise
        // to 255. For this icon the line between clear and opaque must therefore fall between 12
        // and 73.
        p.fillPath(shape, QColor(255, 255, 255, 64));
        // The square spans 34 to 54 both ways: the probe at (44, 44) hits it, the one at (20, 44)
        // sees only the translucent fill.
        p.fillRect(QRectF(34, 34, 20, 20), Qt::red);
    }
    const QColor ground(40, 40, 44);
    const QImage out = TilePainter::opaqueShape(QPixmap::fromImage(icon), ground)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    // The probes below use fixed coordinates of the icon, so a result of another size ends the
    // test here.
    ASSERT_EQ(out.size(), icon.size());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(out.pixel(x, y));
            ASSERT_TRUE(a == 0 || a == 255) << x << "," << y << " alpha " << a;
        }
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0) << "the shadow is outside the shape";
    // The corner's arc has its centre at (24, 24) and a radius of 20. This pixel is about 25 away
    // from the centre, so it has only the shadow on it.
    EXPECT_EQ(qAlpha(out.pixel(6, 6)), 0) << "the rounded corner is outside the shape";
    EXPECT_EQ(out.pixelColor(44, 44), QColor(Qt::red));
    // The translucent middle reads as it does on the launcher's dark look.
    const QColor middle = out.pixelColor(20, 44);
    // White at alpha 64 over the ground gives (16320 + 7640) / 255 = 93 for red, and 96 for blue.
    // The sum leaves out the faint shadow, and the tolerance of 4 takes in that and rounding.
    EXPECT_NEAR(middle.red(), (255 * 64 + 40 * 191) / 255, 4);
    EXPECT_NEAR(middle.blue(), (255 * 64 + 44 * 191) / 255, 4);
}

namespace {

/// The topmost row of the label under a tile named `name` that has a
/// bright pixel, in a cell painted on black.
int labelTop(const QString& name) {
    TileLook look;
    look.tile = Tile::app(QStringLiteral("org.example.none"));
    look.name = name;
    const QRectF cell(0, 0, 88 + 44, 160);
    QImage image(cell.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        TilePainter::shared().paint(p, look, cell);
    }
    // The picture is left in the temporary folder for a look by eye. The result of saving is not
    // checked, so a folder that can't be written to does not fail the test.
    image.save(QDir::temp().filePath(QStringLiteral("velmora-label-%1.png").arg(qHash(name))));
    // The search starts four pixels below the icon, so that bright pixels of the icon itself are
    // not taken for the label.
    const int from = int(TilePainter::iconRect(cell, 88).bottom()) + 4;
    for (int y = from; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 140)
                return y;
    // Rows count from 0, so -1 can't be mistaken for one.
    return -1;
}

} // namespace

TEST(TilePainterTest, LabelsHoldTheAccentsOverCapitals) {
    ModelFixture f;
    f.makeModel();
    TilePainter::shared().clear();
    // Both names have the same letters but for the two accents, so a difference in the top row
    // comes from the accents alone.
    const int plain = labelTop(QStringLiteral("Ecran Olbild"));
    const int accented = labelTop(QStringLiteral("\u00C9cran \u00D6lbild"));
    ASSERT_GT(plain, 0);
    // Rows count downwards, so a higher label has the smaller number. With the plain top at row
    // 100, the accented one must start at row 98 or above; one row of difference is not enough.
    EXPECT_LT(accented, plain - 1) << "the accents over the capitals are cut";
}

TEST(TilePainterTest, LongNamesTakeASecondLineCutAtItsEnd) {
    // The same font goes to labelLines and to the metrics, so the widths measured below are those
    // the lines were broken for.
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    // "Image Viewer" comes at two widths to show that the room, not the name, decides on the
    // second line. `first` is only the start of the first line, which leaves the exact place of a
    // cut to the font in use.
    const struct {
        const char* name;
        double width;
        int lines;
        const char* first;
    } cases[] = {
        {"Safari", 112, 1, "Safari"},
        {"Image Viewer", 112, 1, "Image Viewer"},
        {"Image Viewer", 60, 2, "Image"},
        {"GNU Image Manipulation Program", 112, 2, "GNU Image"},
        {"Bluetooth File Exchange", 112, 2, "Bluetooth File"},
        {"Supercalifragilisticexpialidocious", 112, 1, "Supercalifragil"},
        {"Dienstprogramme", 80, 1, "Dienstprog"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QStringList lines = TilePainter::labelLines(name, font, c.width);
        // This has to stop the test on a mismatch, as first() below needs a line to be there.
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8(c.first))) << c.name;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << c.name;
        // Read in order, the lines give the name's start: nothing is left
        // out in the middle.
        QString read = lines.join(QLatin1Char(' '));
        // The ellipsis marks a cut and is no part of the name. Spaces go from both sides too,
        // because a line break may stand in a space's place: "GNU Image" and "Manipulation" become
        // "GNUImageManipulation", which the name without spaces starts with.
        read.remove(QChar(0x2026));
        QString spaced = name;
        EXPECT_TRUE(spaced.remove(QLatin1Char(' ')).startsWith(read.remove(QLatin1Char(' '))))
            << c.name;
    }
}

TEST(TilePainterTest, TheHighlightHoldsTheWholeLabel) {
    ModelFixture f;
    f.makeModel();
    TilePainter::shared().clear();
    for (const char* name : {"Notes", "GNU Image Manipulation Program"}) {
        TileLook look;
        look.tile = Tile::app(QStringLiteral("org.example.none"));
        look.name = QString::fromUtf8(name);
        // The cell ends at row 107 and the picture at 180, which leaves room for a label or veil
        // that reaches below the cell.
        const QRectF cell(10, 10, 72 + 44, 72 + 25);
        const auto painted = [&](bool highlighted) {
            look.highlighted = highlighted;
            QImage image(160, 180, QImage::Format_ARGB32_Premultiplied);
            // On black, the white text and the veil both show up as brighter pixels.
            image.fill(Qt::black);
            QPainter p(&image);
            TilePainter::shared().paint(p, look, cell);
            return image;
        };
        const QImage plain = painted(false);
        const QImage highlighted = painted(true);
        // The lowest row of the label's white text, and of the highlight's
        // veil (where the two pictures differ).
        int text = -1;
        int veil = -1;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // Rows run from top to bottom, so the last value assigned is the lowest row. The
                // text is looked for in the plain picture only, where no veil can be taken for it.
                if (qGray(plain.pixel(x, y)) > 140)
                    text = y;
                if (qGray(highlighted.pixel(x, y)) > qGray(plain.pixel(x, y)) + 10)
                    veil = y;
            }
        // Row 82 is one icon height below the cell's top. Text found further down shows that the
        // label was painted and that the veil is compared with it, not with the icon.
        ASSERT_GT(text, int(cell.top() + 72)) << name;
        EXPECT_GT(veil, text) << name;
    }
}

TEST(TilePainterTest, EveryLookPaintsWithinItsBounds) {
    // Each part a tile may show, alone and together, in a cell off the
    // picture's corner: every pixel painted lies in the bounds the look
    // reports, the grid's repaint of a moving tile covering no more.
    ModelFixture f;
    f.makeModel();
    TilePainter::shared().clear();
    TileLook base;
    base.tile = Tile::app(QStringLiteral("org.example.none"));
    base.name = QStringLiteral("GNU Image Manipulation Program");
    // Each case starts from its own copy of the base look, so a change made for one does not carry
    // over to the next.
    const auto with = [&](auto change) {
        TileLook look = base;
        change(look);
        return look;
    };
    Folder folder;
    folder.id = QUuid::createUuid();
    folder.title = QStringLiteral("Tools");
    folder.apps = {QStringLiteral("org.example.a"), QStringLiteral("org.example.b")};
    const struct {
        const char* what;
        TileLook look;
    } cases[] = {
        {"plain", base},
        {"no label", with([](TileLook& l) { l.labels = false; })},
        {"highlighted", with([](TileLook& l) { l.highlighted = true; })},
        {"badge and running", with([](TileLook& l) {
             l.badge = QStringLiteral("12");
             l.running = true;
         })},
        {"selected with a hint", with([](TileLook& l) {
             l.selected = true;
             l.hint = QStringLiteral("AB");
         })},
        {"hovered", with([](TileLook& l) { l.pose = TilePose::resting(true, std::nullopt); })},
        {"half hovered", with([](TileLook& l) {
             l.pose.scale = 1.03;
             l.pose.shadow = 0.5;
         })},
        {"drop ring", with([](TileLook& l) {
             l.pose = TilePose::resting(false, DropZone::center);
             l.pose.ring = 1;
         })},
        {"drop bars", with([](TileLook& l) {
             l.pose.bar = 1;
             l.pose.barSide = DropZone::before;
         })},
        {"drop bar after, badge", with([](TileLook& l) {
             l.pose.bar = 1;
             l.pose.barSide = DropZone::after;
             l.badge = QStringLiteral("3");
         })},
        {"folder", with([&](TileLook& l) {
             l.tile = Tile::folder(folder);
             l.name = folder.title;
         })},
    };
    // The cell covers 40 to 172 across and 50 to 163 down in a picture of 260 by 260. The free
    // margin on each side makes paint outside the bounds visible instead of cutting it off at the
    // picture's edge.
    const QRectF cell(40, 50, 88 + 44, 88 + 25);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(260, 260, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            TilePainter::shared().paint(p, c.look, cell);
        }
        // toAlignedRect() rounds outwards to whole pixels, so an edge pixel that the bounds cover
        // only in part still counts as inside.
        const QRect bounds = TilePainter::shared().bounds(c.look, cell, 1.0).toAlignedRect();
        // Starts out null; uniting it with the first painted pixel gives just that pixel, and each
        // later one widens it.
        QRect painted;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    painted |= QRect(x, y, 1, 1);
        ASSERT_FALSE(painted.isEmpty());
        EXPECT_TRUE(bounds.contains(painted))
            << "painted " << painted.x() << "," << painted.y() << " " << painted.width() << "x"
            << painted.height() << " bounds " << bounds.x() << "," << bounds.y() << " "
            << bounds.width() << "x" << bounds.height();
        // Tight: the bounds reach no more than a pixel or two past the paint.
        EXPECT_TRUE(painted.adjusted(-3, -3, 3, 3).contains(bounds));
    }
}
