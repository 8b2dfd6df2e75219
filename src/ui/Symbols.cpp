/*
 * Draws symbols as text in an icon font: a symbol name is looked up in a fixed table, the result
 * is a ligature name, and the font's shaping turns that word into a single glyph. Everything that
 * draws goes through `paint`, which takes its font from `font` and its word from `materialName`;
 * `icon` only adds a pixmap around it. The table and the font family are each set up at their
 * first use and then kept for the life of the process. A new symbol needs just an entry in the
 * table, provided the font has the ligature.
 */
#include "ui/Symbols.h"

#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace velmora::Symbols {
namespace {

// Built at the first call and shared by reference after that. Keys are matched exactly, case and
// dots included, so each variant of a name needs its own entry. Several keys may share a ligature:
// the plain and the filled check mark circle both give "check_circle". Should a key be listed
// twice, the later entry wins.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> map = {
        {QStringLiteral("timer"), QStringLiteral("timer")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("dashboard")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("warning")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("warning")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("error_outline")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("history")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("check_circle")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check_circle")},
        {QStringLiteral("square.grid.3x3"), QStringLiteral("apps")},
        {QStringLiteral("square.grid.3x3.fill"), QStringLiteral("apps")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("create_new_folder")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("folder_special")},
        {QStringLiteral("key.horizontal.fill"), QStringLiteral("vpn_key")},
        {QStringLiteral("textformat.abc"), QStringLiteral("sort_by_alpha")},
        {QStringLiteral("dock.rectangle"), QStringLiteral("dock")},
        {QStringLiteral("f.cursive"), QStringLiteral("functions")},
        {QStringLiteral("rectangle.inset.topright.filled"), QStringLiteral("picture_in_picture")},
        {QStringLiteral("cursorarrow.click.2"), QStringLiteral("mouse")},
        {QStringLiteral("eye.slash"), QStringLiteral("visibility_off")},
        {QStringLiteral("eye"), QStringLiteral("visibility")},
        {QStringLiteral("trash"), QStringLiteral("delete")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("undo")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("sparkles"), QStringLiteral("auto_awesome")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("paintbrush"), QStringLiteral("brush")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("file_download")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("file_upload")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("move_to_inbox")},
        {QStringLiteral("terminal"), QStringLiteral("terminal")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("doc"), QStringLiteral("description")},
        {QStringLiteral("app"), QStringLiteral("crop_square")},
        {QStringLiteral("mic"), QStringLiteral("mic")},
        {QStringLiteral("waveform"), QStringLiteral("graphic_eq")},
        {QStringLiteral("moon"), QStringLiteral("nightlight_round")},
        {QStringLiteral("moon.zzz"), QStringLiteral("bedtime")},
        {QStringLiteral("moon.fill"), QStringLiteral("nightlight_round")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("filter_none")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("cancel")},
        {QStringLiteral("display"), QStringLiteral("desktop_windows")},
        {QStringLiteral("calendar"), QStringLiteral("event")},
        {QStringLiteral("books.vertical"), QStringLiteral("menu_book")},
        {QStringLiteral("keyboard"), QStringLiteral("keyboard")},
        {QStringLiteral("icloud"), QStringLiteral("cloud")},
        {QStringLiteral("icloud.and.arrow.down"), QStringLiteral("cloud_download")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("arrow_circle_down")},
        {QStringLiteral("bolt"), QStringLiteral("bolt")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("briefcase"), QStringLiteral("work")},
        {QStringLiteral("hammer"), QStringLiteral("build")},
        {QStringLiteral("paintpalette"), QStringLiteral("palette")},
        {QStringLiteral("book"), QStringLiteral("menu_book")},
        {QStringLiteral("music.note"), QStringLiteral("music_note")},
        {QStringLiteral("gamecontroller"), QStringLiteral("sports_esports")},
        {QStringLiteral("video"), QStringLiteral("videocam")},
        {QStringLiteral("envelope"), QStringLiteral("email")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("forum")},
        {QStringLiteral("globe"), QStringLiteral("public")},
        {QStringLiteral("chart.bar"), QStringLiteral("bar_chart")},
        {QStringLiteral("pencil"), QStringLiteral("edit")},
        {QStringLiteral("xmark"), QStringLiteral("close")},
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("app.dashed"), QStringLiteral("crop_free")},
        {QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("auto_awesome_motion")},
        {QStringLiteral("equal.circle"), QStringLiteral("calculate")},
        {QStringLiteral("equal.circle.fill"), QStringLiteral("calculate")},
        {QStringLiteral("face.smiling"), QStringLiteral("sentiment_satisfied")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("content_copy")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("open_in_new")},
        {QStringLiteral("macwindow"), QStringLiteral("web_asset")},
        // Workspaces: the window, its editor and the runner's hint.
        {QStringLiteral("minus"), QStringLiteral("remove")},
        {QStringLiteral("minus.circle"), QStringLiteral("remove_circle_outline")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("center_focus_strong")},
        {QStringLiteral("macwindow.badge.plus"), QStringLiteral("add_to_queue")},
        {QStringLiteral("play.fill"), QStringLiteral("play_arrow")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("code")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron_right")},
        {QStringLiteral("pencil.and.scribble"), QStringLiteral("gesture")},
        {QStringLiteral("brain.head.profile"), QStringLiteral("face")},
        {QStringLiteral("moon.stars"), QStringLiteral("brightness_3")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view_module")},
        // Ask: the panel, the plan card and the keyword planner's templates.
        {QStringLiteral("return"), QStringLiteral("keyboard_return")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("vertical_split")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("view_column")},
        {QStringLiteral("pencil.line"), QStringLiteral("edit_note")},
        {QStringLiteral("paintbrush.pointed"), QStringLiteral("brush")},
        {QStringLiteral("tray"), QStringLiteral("inbox")},
        {QStringLiteral("film"), QStringLiteral("movie")},
        {QStringLiteral("checklist"), QStringLiteral("checklist")},
        {QStringLiteral("xmark.circle"), QStringLiteral("highlight_off")},
    };
    return map;
}

// Loads the font file once and keeps the answer, a failure included: a font installed later is not
// picked up until the next start. Qt needs its application object to load fonts, so nothing may
// draw or measure a symbol before that exists.
QString family() {
    static const QString name = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        // The id is -1 when the file is missing or cannot be read; the list then stays empty.
        const QStringList families =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        // The family name is taken from the file where possible. The fixed name is for a system
        // that has the font installed elsewhere; if it is not found there either, Qt picks a text
        // font, and the ligature name shows as ordinary letters, "check" for instance.
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return name;
}

} // namespace

QString materialName(const QString& symbol) {
    // An unknown name is no error: it draws a question mark glyph, which keeps its place in the
    // layout and is easy to spot.
    return table().value(symbol, QStringLiteral("help_outline"));
}

bool isMapped(const QString& symbol) {
    // Looks at the key, so a caller can tell a missing entry from a drawn fallback without
    // comparing ligature names.
    return table().contains(symbol);
}

// Sized in pixels rather than points, so that the glyph keeps its relation to boxes given in
// pixels whatever the screen's logical resolution. The size has to be above zero; Qt refuses
// others with a warning.
QFont font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    return f;
}

// The rectangle only places the glyph and does not scale it. A toast passes 15 in a square of 18,
// which leaves about 1.5 on each side; a size larger than the box does not shrink to fit.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
           int pixelSize) {
    // Font and pen are the caller's again afterwards, so a row can draw a symbol between two texts
    // without setting its own font anew.
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, materialName(symbol));
    painter.restore();
}

// `side` counts real pixels, since the pixmap keeps a device pixel ratio of 1; on a denser screen
// the icon is scaled up. It has to be above zero, as a painter cannot begin on a null pixmap.
QIcon icon(const QString& symbol, const QColor& color, int side, int pixelSize) {
    QPixmap pixmap(side, side);
    // A new pixmap holds undefined pixels; without this the glyph would stand on whatever was in
    // that memory.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, side, side), symbol, color, pixelSize);
    // The painter has to let go of the pixmap before the icon shares its data.
    painter.end();
    // Holds the one picture for the normal mode. Qt derives the others from it, the disabled look
    // for instance, unless the caller adds its own, as the sidebar does for the selected mode.
    return QIcon(pixmap);
}

} // namespace velmora::Symbols
