/*
 * Drives the launcher's search widgets without a real desktop: the extras under the search field,
 * a file's row, the preview window and the cards of open windows. ViewsFixture puts recording
 * fakes in place of the desktop services; a test then sets a query, fills a fake or clicks a
 * widget, and reads back what the fakes recorded, which toast came last and whether the launcher
 * is still shown. Looks are checked on pixels of grabbed images. Those taken through shoot() are
 * also saved in the temporary folder, as are the preview window's.
 */
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/search/FileRow.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/Preview.h"
#include "launcher/search/PreviewWindow.h"
#include "launcher/search/QuickLook.h"
#include "launcher/search/SearchExtrasView.h"
#include "launcher/search/WindowRow.h"
#include "launcher/search/WindowsCard.h"
#include "launcher/search/WindowsView.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeFileFinder.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"
#include "ui/Fonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// The model, the desktop services the views use, and a fresh file search,
/// preview and launcher.
struct ViewsFixture {
    // Declaration order matters throughout this struct: each fake is created before the scope that
    // installs it, and on destruction the scopes go before the fakes and the model goes last.
    ModelFixture f;
    std::shared_ptr<FakeFileFinder> finder = std::make_shared<FakeFileFinder>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeTrash> trash = std::make_shared<FakeTrash>();
    std::shared_ptr<FakeFileReveal> reveal = std::make_shared<FakeFileReveal>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    PlatformScope<FileFinder> finderScope{finder};
    PlatformScope<Clipboard> clipboardScope{clipboard};
    PlatformScope<Trash> trashScope{trash};
    PlatformScope<FileReveal> revealScope{reveal};
    PlatformScope<UrlOpener> openerScope{opener};
    PlatformScope<WindowSystem> windowsScope{windows};
    Shared<FileSearch>::Scope searchScope;
    Shared<QuickLook>::Scope quickLookScope;

    // The launcher is shown here so that a test can tell an action that closes it from one that
    // leaves it open. The toast is cleared last, so that whatever a test reads afterwards comes
    // from its own actions.
    ViewsFixture() {
        f.start();
        LauncherController::shared().show();
        ModelFixture::clearToast();
    }
};

/// `view` on the launcher's dark backdrop at `size`, saved for a look.
QImage shoot(QWidget& view, QSize size, const QString& name,
             const QColor& ground = QColor(28, 30, 38)) {
    // The host lives only for this call. A widget deletes its children when it is destroyed, so
    // `view`, which belongs to the caller, has to leave it before the return.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, ground);
    host.setPalette(palette);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 20, 0, 20);
    // Adding the view to the layout makes the host its parent, so the old parent is noted first
    // and given back at the end.
    QWidget* old = view.parentWidget();
    layout->addWidget(&view);
    host.resize(size);
    host.show();
    // Lets the events posted by show() run, so that the view has its final geometry before it is
    // grabbed.
    QCoreApplication::processEvents();
    const QImage shot = host.grab().toImage();
    shot.save(QDir::temp().filePath(name));
    layout->removeWidget(&view);
    // Qt hides a widget when its parent changes, so the caller gets the view back hidden and must
    // show it again if it needs it visible.
    view.setParent(old);
    return shot;
}

/// What `widget` paints itself, on a transparent ground.
QImage bare(QWidget& widget) {
    // The image starts fully transparent and the flags leave out DrawWindowBackground, so a
    // pixel's alpha tells how strongly the widget itself painted there: 0 means not at all.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

/// The CRC of a PNG chunk (type and data).
quint32 pngCrc(const QByteArray& bytes) {
    // This is the CRC-32 that PNG uses, worked out bit by bit: the register starts with all bits
    // set, takes each byte in at the low end and is inverted on return. The length field of a
    // chunk is not part of it.
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a file
// that cannot be opened fails the test without stopping the caller. The file is closed when `f`
// goes out of scope.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(SearchExtrasViewTest, SectionsFollowTheQueryAndTheFileResults) {
    ViewsFixture t;
    SearchExtrasView view;
    struct Case {
        const char* query;
        bool calculator;
        const char* emojiHeader;
        int emojiCells; // -1: any number above 0
    };
    // Each kind of query has its own section: a sum gives the calculator row, a leading colon the
    // emoji with a header even when nothing matches, and plain words neither. A colon alone lists
    // 24 emoji.
    const Case cases[] = {
        {"2+3", true, "", 0},
        {":rocket", false, "EMOJI · CLICK TO COPY", -1},
        {":zzqqxx", false, "NO EMOJI MATCH", 0},
        {":", false, "EMOJI · CLICK TO COPY", 24},
        {"hello", false, "", 0},
    };
    // The same view takes all the queries in turn, so a section left over from the case before
    // would fail the next one.
    for (const Case& c : cases) {
        view.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(view.calculatorRow() != nullptr, c.calculator) << c.query;
        EXPECT_EQ(view.emojiHeader(), QString::fromUtf8(c.emojiHeader)) << c.query;
        if (c.emojiCells < 0) {
            EXPECT_GT(view.emojiCells().size(), 0) << c.query;
        } else {
            EXPECT_EQ(view.emojiCells().size(), c.emojiCells) << c.query;
        }
        EXPECT_TRUE(view.fileRows().isEmpty());
    }
    EXPECT_TRUE(view.isEmpty()); // "hello" with no files

    // 24 hits fill two rows of 12, leading-aligned.
    view.setQuery(QStringLiteral(":"));
    // The grab also lays the view out; the cell positions read below depend on that.
    const QImage emoji = shoot(view, {1440, 500}, QStringLiteral("velmora-search-emoji.png"));
    const QList<QAbstractButton*> cells = view.emojiCells();
    ASSERT_EQ(cells.size(), 24);
    EXPECT_EQ(cells[12]->x(), cells[0]->x());
    // Cell 12 is the first of the second row: one cell of 44 plus a gap of 6 puts it 50 pixels
    // below cell 0. The same step of 50 separates neighbours in a row.
    EXPECT_EQ(cells[12]->y(), cells[0]->y() + 44 + 6);
    EXPECT_EQ(cells[1]->x(), cells[0]->x() + 44 + 6);
    EXPECT_EQ(cells[0]->size(), QSize(44, 44));

    // The Files section follows the file search's list.
    view.setQuery(QStringLiteral("notes"));
    // The list is handed to the shared file search, not to the view, which has to pick it up by
    // itself.
    FileSearch::shared().setResults({QUrl::fromLocalFile(QDir::homePath() + "/notes.txt"),
                                     QUrl::fromLocalFile(QDir::homePath() + "/work/notes.md")},
                                    QStringLiteral("notes"));
    EXPECT_EQ(view.fileRows().size(), 2);
    shoot(view, {1440, 500}, QStringLiteral("velmora-search-files.png"));
}

TEST(SearchExtrasViewTest, TheCalculatorRowCopiesItsResultEachClick) {
    ViewsFixture t;
    SearchExtrasView view;
    view.setQuery(QStringLiteral("2+3"));
    ASSERT_TRUE(view.calculatorRow());
    shoot(view, {980, 200}, QStringLiteral("velmora-search-calculator.png"));
    // The row's plate is white at 10 %.
    const QImage plate = bare(*view.calculatorRow());
    // 10 % of 255 is 25.5, hence 26 with a little room for rounding. The pixel lies near the top
    // edge of the plate.
    EXPECT_NEAR(plate.pixelColor(30, 4).alpha(), 26, 2);
    EXPECT_EQ(view.calculatorRow()->accessibleName(), QStringLiteral("Result 5. Press to copy."));
    // The second click copies the same text again. The text and the toast alone could not show
    // that, so the number of writes is checked after the loop.
    for (int i = 0; i < 2; ++i) {
        view.calculatorRow()->click();
        EXPECT_EQ(t.clipboard->plainText, QStringLiteral("5"));
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Copied 5"));
    }
    EXPECT_EQ(t.clipboard->writes, 2);
    EXPECT_TRUE(LauncherController::shared().isShown());

    view.setQuery(QStringLiteral(":rocket"));
    ASSERT_FALSE(view.emojiCells().isEmpty());
    EXPECT_EQ(view.emojiCells()[0]->toolTip(), QStringLiteral("Rocket"));
    // An emoji click copies the character itself, not its name, and like the calculator row it
    // leaves the launcher open.
    view.emojiCells()[0]->click();
    EXPECT_EQ(t.clipboard->plainText, QString::fromUtf8("\xF0\x9F\x9A\x80"));
    EXPECT_TRUE(LauncherController::shared().isShown());
}

// The emoji are drawn in colour from the desktop's colour emoji font, not
// as the outlines a text font that also covers them (DejaVu Sans) draws:
// the red heart first for ":heart", and heart-eyes with its yellow face.
TEST(SearchExtrasViewTest, EmojiAreDrawnInColour) {
    if (emojiFamily().isEmpty())
        VELMORA_MISSING(QStringLiteral("no colour emoji font (fonts-noto-color-emoji)"));
    ViewsFixture t;
    SearchExtrasView view;
    view.setQuery(QStringLiteral(":heart"));
    const QList<QAbstractButton*> cells = view.emojiCells();
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells[0]->toolTip(), QStringLiteral("Red Heart"));
    // Counts the pixels of a cell that pass a colour test. A glyph drawn in white, grey or black
    // has equal channels and passes neither of the tests below.
    const auto colourful = [](QWidget* cell, int (*hue)(const QColor&)) {
        const QImage image = cell->grab().toImage();
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += hue(image.pixelColor(x, y)) ? 1 : 0;
        return found;
    };
    // The int() is needed: a lambda converts to the function pointer `colourful` takes only if its
    // return type is exactly int, and the bare condition would make it bool.
    const auto red = [](const QColor& c) {
        return int(c.red() > 160 && c.green() < 90 && c.blue() < 90);
    };
    // Asks for more green than `red` allows, so no pixel can count as both and a plain red heart
    // cannot pass for a yellow face.
    const auto yellow = [](const QColor& c) {
        return int(c.red() > 180 && c.green() > 140 && c.blue() < 90);
    };
    EXPECT_GT(colourful(cells[0], red), 50);
    view.setQuery(QStringLiteral(":heart eyes"));
    ASSERT_FALSE(view.emojiCells().isEmpty());
    // Fetched anew, because the list taken earlier belongs to the ":heart" query.
    QAbstractButton* heartEyes = view.emojiCells()[0];
    EXPECT_EQ(heartEyes->accessibleName(), QStringLiteral("smiling face with heart-shaped eyes"));
    EXPECT_GT(colourful(heartEyes, yellow), 50);
}

TEST(FileRowTest, TheFolderLineShowsTheHomeFolderOnlyAsLeadingTilde) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // The home folder is passed as "/home/al/". It must match whole folder names, so "/home/alice"
    // stays as it is although it begins with the same letters, and only at the start, so the
    // second "home/al" in the backup path and the one under /srv are kept.
    const Case cases[] = {
        {"/home/al/x.txt", "~"},
        {"/home/al/docs/2026/x.txt", "~/docs/2026"},
        {"/home/al/backup/home/al/x", "~/backup/home/al"},
        {"/home/alice/x.txt", "/home/alice"},
        {"/srv/home/al/x.txt", "/srv/home/al"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileRow::folderText(QString::fromLatin1(c.path), QStringLiteral("/home/al/")),
                  QString::fromLatin1(c.folder))
            << c.path;
}

TEST(FileRowTest, ButtonsShowOnHoverAndEachRunsItsOwnAction) {
    ViewsFixture t;
    const QString path = t.f.home.file(QStringLiteral("plan.txt"));
    writeText(path, "plan");
    FileRow row(QUrl::fromLocalFile(path));
    row.resize(600, row.sizeHint().height());
    // A child of a hidden widget is never visible, so without this the check that the buttons are
    // hidden would pass whatever the row did.
    row.show();
    for (QToolButton* b : row.buttons())
        EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(bare(row).pixelColor(3, row.height() / 2).alpha(), 0) << "no background";
    // Hover is set directly, so the result does not depend on where the pointer is.
    row.setHover(true);
    // The hovered plate has the same strength as the calculator row's: 10 % of 255, about 26.
    EXPECT_NEAR(bare(row).pixelColor(3, row.height() / 2).alpha(), 26, 2);
    ASSERT_EQ(row.buttons().size(), 4);
    QStringList tips;
    for (QToolButton* b : row.buttons()) {
        EXPECT_TRUE(b->isVisible());
        tips.append(b->toolTip());
    }
    // This order also fixes the indexes used for the clicks below: 1 is Show in Files and 2 is
    // Copy.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Preview"), QStringLiteral("Show in Files"),
                                 QStringLiteral("Copy"), QStringLiteral("Move to Trash")}));
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Open plan.txt"));
    shoot(row, {600, 80}, QStringLiteral("velmora-file-row-hover.png"));

    // Copy puts the file itself on the clipboard and leaves the launcher open.
    QTest::mouseClick(row.buttons()[2], Qt::LeftButton);
    EXPECT_EQ(t.clipboard->files, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Copied plan.txt"));
    EXPECT_TRUE(t.opener->opened.isEmpty()) << "a button click is not Open";
    EXPECT_TRUE(LauncherController::shared().isShown());

    // Show in Files reveals the one file and closes the launcher.
    QTest::mouseClick(row.buttons()[1], Qt::LeftButton);
    EXPECT_EQ(t.reveal->requests, QList<QStringList>{{path}});
    EXPECT_FALSE(LauncherController::shared().isShown());

    // A click on the row opens the file.
    LauncherController::shared().show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(40, row.height() / 2));
    EXPECT_EQ(t.opener->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_FALSE(LauncherController::shared().isShown());
}

TEST(FileRowTest, MovingToTheTrashReportsAndSearchesAgain) {
    ViewsFixture t;
    // The row searches again for the launcher's current query, not for its own file name, so a
    // query has to be set first.
    LauncherController::shared().state().setQuery(QStringLiteral("plan"));
    FileRow row(QUrl::fromLocalFile(QStringLiteral("/h/plan.txt")));
    // An error set on the fake makes the move fail. The toast doesn't repeat its text, and a new
    // search is started even so.
    t.trash->error = QStringLiteral("read-only folder");
    row.moveToTrash();
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Couldn't move it to the Trash"));
    EXPECT_TRUE(FileSearch::shared().pending());
    // Sends the search that the failed move left waiting, so that its text can be read from the
    // fake finder.
    FileSearch::shared().flush();
    ASSERT_EQ(t.finder->requests.size(), 1);
    EXPECT_EQ(t.finder->requests[0].text, QStringLiteral("plan"));

    t.trash->error.reset();
    row.moveToTrash();
    EXPECT_EQ(t.trash->trashed, QStringList{QStringLiteral("/h/plan.txt")});
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Moved to Trash (Put Back in Files restores it)"));
    // Unlike opening or revealing a file, moving it to the Trash keeps the launcher open.
    EXPECT_TRUE(LauncherController::shared().isShown());
}

TEST(QuickLookTest, PicturesTextAndOtherFilesEachShowTheirWay) {
    ViewsFixture t;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("sunset.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(240, 120, 40));
    ASSERT_TRUE(image.save(picture));
    const QString text = dir.filePath(QStringLiteral("notes.md"));
    // Longer than what is shown, with a two-byte character cut at the limit.
    QByteArray long_text(Preview::kTextBytes - 1, 'a');
    long_text += "\xC3\xA9 and more";
    writeText(text, "# Plan\nÉtape un\n" + long_text);
    const QString binary = dir.filePath(QStringLiteral("data.bin"));
    // The length is given because the data holds a zero byte: without it QByteArray would stop
    // there and keep only "ELF". The seven bytes are three letters, the zero and three more.
    writeText(binary, QByteArray("ELF\0\1\2\3", 7));
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    {
        // A picture whose header claims 60000 × 60000 pixels.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        // Width and height, four bytes each with the highest first: 0xEA60 is 234 * 256 + 96 =
        // 60000. In a PNG they start at byte 16, after the 8-byte signature and the length and
        // type of the first chunk. The casts are needed because 0xEA does not fit a signed char.
        const char size[8] = {0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60};
        bytes.replace(16, 8, QByteArray(size, 8));
        // The checksum covers the 4 bytes of the chunk type and its 13 bytes of data, 17 from byte
        // 12 on, so it is stored at 12 + 17 = 29. It has to be renewed, or the file could be
        // turned down as damaged and the test would say nothing about its size.
        const quint32 crc = pngCrc(bytes.mid(12, 17));
        const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        bytes.replace(29, 4, QByteArray(crcBytes, 4));
        writeText(huge, bytes);
    }

    struct Case {
        QString path;
        Preview::Kind kind;
    };
    // A picture with too many pixels and a path that does not exist are not errors for the caller:
    // both come back as `other`, like the binary file.
    const Case cases[] = {{picture, Preview::Kind::picture},
                          {text, Preview::Kind::text},
                          {binary, Preview::Kind::other},
                          {huge, Preview::Kind::other},
                          {dir.filePath(QStringLiteral("missing")), Preview::Kind::other}};
    for (const Case& c : cases)
        EXPECT_EQ(Preview::read(c.path).kind, c.kind) << c.path.toStdString();
    // Read a second time to look at the content: the beginning is intact, accents included, and
    // `cut` tells that the file went on.
    const Preview read = Preview::read(text);
    EXPECT_TRUE(read.text.startsWith(QStringLiteral("# Plan\nÉtape un\n")));
    EXPECT_TRUE(read.cut);
    EXPECT_FALSE(read.text.contains(QChar::ReplacementCharacter));

    // Before any preview the item is the root folder.
    EXPECT_EQ(QuickLook::shared().numberOfPreviewItems(), 1);
    EXPECT_EQ(QuickLook::shared().previewItem(0), QUrl::fromLocalFile(QStringLiteral("/")));

    QuickLook::shared().show(QUrl::fromLocalFile(picture));
    EXPECT_FALSE(LauncherController::shared().isShown());
    PreviewWindow* window = QuickLook::shared().window();
    ASSERT_TRUE(window);
    // The window appears before its content is read, so its kind and its pixels mean something
    // only once loading() has turned false.
    ASSERT_TRUE(waitUntil([&] { return !window->loading(); }));
    EXPECT_EQ(window->kind(), Preview::Kind::picture);
    const QImage pictureShot = window->grab().toImage();
    pictureShot.save(QDir::temp().filePath(QStringLiteral("velmora-preview-picture.png")));
    // The picture has one colour throughout, so scaling it to the window cannot change the pixel
    // at the centre.
    const QColor middle = pictureShot.pixelColor(pictureShot.rect().center());
    EXPECT_NEAR(middle.red(), 240, 2);
    EXPECT_NEAR(middle.green(), 120, 2);

    QuickLook::shared().show(QUrl::fromLocalFile(text));
    // The pointer taken after the first show() is used for the later files too: they load into the
    // same window.
    ASSERT_TRUE(waitUntil([&] { return !window->loading(); }));
    EXPECT_EQ(window->kind(), Preview::Kind::text);
    window->grab().save(QDir::temp().filePath(QStringLiteral("velmora-preview-text.png")));

    QuickLook::shared().show(QUrl::fromLocalFile(binary));
    ASSERT_TRUE(waitUntil([&] { return !window->loading(); }));
    EXPECT_EQ(window->kind(), Preview::Kind::other);
    window->grab().save(QDir::temp().filePath(QStringLiteral("velmora-preview-other.png")));
    auto* open = window->findChild<QPushButton*>(QStringLiteral("openButton"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    open->click();
    EXPECT_EQ(t.opener->opened, QList<QUrl>{QUrl::fromLocalFile(binary)});
    // Opening the file from the preview also closes the preview.
    EXPECT_FALSE(window->isVisible());
}

TEST(WindowsViewTest, OneCardPerRegularAppWithItsTitledWindows) {
    ViewsFixture t;
    auto app = [](const char* id, qint64 pid, bool regular, bool hidden) {
        RunningApps::App a;
        a.bundleID = QString::fromLatin1(id);
        a.pid = pid;
        a.regular = regular;
        a.hidden = hidden;
        return a;
    };
    // Two of the four get a card: Editor, although it is hidden, and Idle. The program's own entry
    // is left out, and so is the tray app, which is not a regular one.
    t.f.running->apps = {
        app("org.example.Editor", 10, true, true), app("com.zorvane.velmora", 11, true, false),
        app("org.example.tray", 12, false, false), app("org.example.Idle", 13, true, false)};
    t.windows->add(10, {}, QStringLiteral("One"));
    t.windows->add(10, {}, std::nullopt); // no title: left out
    t.windows->add(10, {}, QStringLiteral("Two"));
    // An empty title is not the same as none: this window gets a row and is called "Untitled
    // window", while the one without a title above gets no row.
    const WindowSystem::Window third = t.windows->add(10, {}, QString());

    WindowsView view(t.f.model().catalog(), t.f.model().navigation());
    view.resize(1440, 700);
    view.show();
    view.refresh();
    ASSERT_EQ(view.cards().size(), 2);
    WindowsCard* editor = view.cards()[0];
    EXPECT_TRUE(editor->hidden());
    QStringList rows;
    for (WindowRow* r : editor->rows())
        rows.append(r->title());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("One"), QStringLiteral("Two"),
                                 QStringLiteral("Untitled window")}));
    // An app without windows still gets one row, so that its card offers something to click.
    ASSERT_EQ(view.cards()[1]->rows().size(), 1);
    EXPECT_EQ(view.cards()[1]->rows()[0]->title(), QStringLiteral("Bring to front"));
    shoot(view, {1440, 500}, QStringLiteral("velmora-windows.png"));

    // The third row raises the third titled window, unhiding the app first.
    editor->rows()[2]->click();
    // Row 2 stands for the fourth window added, because the one without a title was skipped. A row
    // must therefore keep its own window and not look it up by its position.
    EXPECT_EQ(t.windows->raised, QList<WindowSystem::Window>{third});
    ASSERT_EQ(t.f.running->actions.size(), 2);
    EXPECT_EQ(t.f.running->actions[0].first, QStringLiteral("unhide"));
    EXPECT_EQ(t.f.running->actions[1].first, QStringLiteral("activate"));
    EXPECT_FALSE(LauncherController::shared().isShown());

    // The header brings the app itself to the front.
    LauncherController::shared().show();
    // Cleared so that the indexes below count only what the header click does.
    t.f.running->actions.clear();
    QTest::mouseClick(view.cards()[1]->header(), Qt::LeftButton);
    ASSERT_EQ(t.f.running->actions.size(), 2);
    EXPECT_EQ(t.f.running->actions[1].first, QStringLiteral("activate"));
    EXPECT_EQ(t.f.running->actions[1].second.bundleID, QStringLiteral("org.example.Idle"));
    EXPECT_FALSE(LauncherController::shared().isShown());

    // Over a light window behind the launcher the cards stay dark under
    // their white text.
    const QPoint below = view.cards()[0]->mapTo(&view, QPoint(view.cards()[0]->width() / 2,
                                                              view.cards()[0]->height() - 5)) +
                         QPoint(0, 20);
    // `below` is a point 5 pixels above the card's bottom edge, in the view's coordinates. The 20
    // added to it is the top margin that shoot() puts above the view.
    const QImage light = shoot(view, {1440, 500}, QStringLiteral("velmora-windows-light.png"),
                               QColor(235, 235, 235));
    // The ground is a light grey of 235, so a value under 90 shows that the card darkens what lies
    // behind it.
    EXPECT_LT(qGray(light.pixel(below)), 90);

    // Without window access every card has the one long row.
    t.windows->trusted = false;
    // Access is read again on each refresh, so the same view changes over without being rebuilt.
    view.refresh();
    ASSERT_EQ(view.cards().size(), 2);
    for (WindowsCard* card : view.cards()) {
        ASSERT_EQ(card->rows().size(), 1);
        EXPECT_EQ(card->rows()[0]->title(),
                  QStringLiteral("Bring to front (this desktop doesn't let velmora list windows)"));
    }
}

TEST(WindowsViewTest, SampleEntriesReplaceTheLiveSystemAndColumnsFitTheWidth) {
    ViewsFixture t;
    RunningApps::App live;
    live.bundleID = QStringLiteral("org.example.Live");
    live.pid = 5;
    // A live app is present on purpose: if the samples were merely added to the real ones, there
    // would be three cards instead of two.
    t.f.running->apps = {live};
    WindowsView::demo() = QList<WindowsView::DemoEntry>{
        {QString(),
         QStringLiteral("Safari"),
         false,
         {QStringLiteral("velmora — zorvane"), QStringLiteral("Apple Developer Documentation")}},
        {QString(), QStringLiteral("Mail"), true, {}},
    };
    WindowsView view(t.f.model().catalog(), t.f.model().navigation());
    view.resize(1440, 600);
    view.show();
    view.refresh();
    // The samples are shared by all views, so they are removed before the first assertion that can
    // end the test early, or later tests would see them. The cards already built keep their
    // content.
    WindowsView::demo().reset();
    ASSERT_EQ(view.cards().size(), 2);
    EXPECT_EQ(view.cards()[0]->name(), QStringLiteral("Safari"));
    EXPECT_EQ(view.cards()[0]->rows().size(), 2);
    EXPECT_EQ(view.cards()[1]->rows()[0]->title(), QStringLiteral("Bring to front"));
    view.cards()[0]->rows()[0]->click(); // sample rows do nothing
    EXPECT_TRUE(LauncherController::shared().isShown());
    // Worked through: 1336 / 316 is 4.2, rounded down to 4.
    EXPECT_EQ(view.columns(), 4); // (1440 - 120 + 16) / 316

    // The width here is already without the 120 that columns() takes off. Two columns need exactly
    // 616: (616 + 16) / 316 = 2, while one pixel less gives 631 / 316, rounded down to 1.
    EXPECT_EQ(WindowsView::columnsFor(616), 2);
    EXPECT_EQ(WindowsView::columnsFor(615), 1);
    // (10 + 16) / 316 would be 0; the result never goes below one column.
    EXPECT_EQ(WindowsView::columnsFor(10), 1);
}
