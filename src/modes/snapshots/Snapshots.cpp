/*
 * Carries one screenshot session from staging to an exit code. The run resolves the output folder,
 * fills the shared model with demo data, plays one of two shot lists and ends with a report. Shots
 * and report meet in one shared output record, which the shots append to and the ending reads. The
 * support folder and the watch on texts live in function statics, so they must be set up before
 * the ending to be picked up by it.
 */
#include "modes/snapshots/Snapshots.h"

#include "app/AppModel.h"
#include "core/base/FileIO.h"
#include "core/base/Localized.h"
#include "core/base/StoreError.h"
#include "core/base/Translations.h"
#include "core/host/VelmoraPaths.h"
#include "modes/snapshots/SnapshotDemo.h"
#include "modes/snapshots/SnapshotPasses.h"
#include "smart/AskEngine.h"
#include "smart/HabitCenter.h"
#include "system/SpotlightIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <memory>

namespace velmora::Snapshots {
namespace {

/// The support folder `prepare` made; the only one `finish` removes.
QString& preparedFolder() {
    static QString folder;
    return folder;
}

/// The watch on untranslated texts, once `watchTexts` made it.
std::unique_ptr<Translations::MissingTexts>& missingTexts() {
    static std::unique_ptr<Translations::MissingTexts> watch;
    return watch;
}

/// Four saves of the board, each with one more rename than the one before,
/// so that the layout history holds entries as a user's would.
void stageLayoutHistory(AppModel& model, Board board) {
    // The macro only marks each literal for translation; the lookup happens in the loop. The board
    // is a copy, so these renames do not reach the caller's.
    for (const char* reason : {QT_TRANSLATE_NOOP("Localizable", "Sorted A–Z"),
                               QT_TRANSLATE_NOOP("Localizable", "Made a folder"),
                               QT_TRANSLATE_NOOP("Localizable", "Hid Apps"),
                               QT_TRANSLATE_NOOP("Localizable", "Renamed folder")}) {
        const QString text = Localized::text(QString::fromUtf8(reason));
        // The key comes from the length of the translated text: in English the four give demo.10,
        // demo.13, demo.8 and demo.14.
        board.renames.insert(QStringLiteral("demo.%1").arg(text.size()), text);
        try {
            model.store().save(board, text);
        } catch (const StoreError&) {
            // The history is only a backdrop of the pictures; the run goes on.
        }
    }
}

} // namespace

Output& output() {
    static Output current;
    return current;
}

// Returns an empty string when the folder cannot be made. The override is set before the attempt,
// so it stays on the new temporary path even then.
QString makeSupportFolder(const QString& prefix) {
    const QString folder =
        QDir(QDir::tempPath())
            .filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    VelmoraPaths::setSupportOverride(folder);
    // A new folder of this user's only: an existing one of that name is
    // never taken over.
    if (QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return folder;
    std::fprintf(stderr, "velmora: could not create the support folder %s\n", qPrintable(folder));
    return {};
}

QString prepare() {
    // The name is remembered for finish(). After a failure it is empty, which
    // removeSupportFolder() refuses, so nothing is deleted.
    preparedFolder() = makeSupportFolder(kSupportPrefix);
    return preparedFolder();
}

void watchTexts() {
    auto& watch = missingTexts();
    if (watch)
        return;
    // Installing a translator does not pass ownership to the application, so the static pointer
    // has to keep it alive. A repeated call returns above and keeps the texts gathered so far.
    watch = std::make_unique<Translations::MissingTexts>();
    // The last one installed is asked first; it answers nothing, so the
    // user's translation still gives every text.
    QCoreApplication::installTranslator(watch.get());
}

// The match is exact and case-sensitive; an unset variable or any other value selects the full
// pass.
bool languageSet() {
    return qEnvironmentVariable("VELMORA_SNAPSHOT_SET") == QLatin1String("lang");
}

// Fills the shared model in a fixed order: persistence goes off before the first change, and the
// apps come first because board, workspaces, usage, badges and habit are all derived from them.
// Finding too few apps only prints a warning. stageLayoutHistory() still saves, as it goes to the
// store directly.
Demo stage() {
    AppModel& model = AppModel::shared();
    model.setPersist(false);
    model.setPrefs(Prefs());

    Demo demo;
    demo.apps = demoApps();
    if (demo.apps.size() <= 1)
        std::fprintf(stderr, "snapshot: no demo apps were found under the system root; set "
                             "VELMORA_SYSTEM_ROOT to a fixture root (scripts/fixture-root)\n");
    const Board board = demoBoard(demo.apps);
    demo.workspaces = demoWorkspaces(demo.apps);
    model.loadDemo(demo.apps, board, demo.workspaces, std::nullopt, std::nullopt, std::nullopt);
    model.buildKeywords();

    const QStringList usage =
        foundIDs({QStringLiteral("Safari"), QStringLiteral("Mail"), QStringLiteral("Notes"),
                  QStringLiteral("Calendar"), QStringLiteral("Messages"), QStringLiteral("Music"),
                  QStringLiteral("Terminal")},
                 demo.apps);
    model.loadDemoUsage(usage);
    QHash<QString, QString> badges;
    if (const auto mail = id(QStringLiteral("Mail"), demo.apps))
        badges.insert(*mail, QStringLiteral("3"));
    if (const auto messages = id(QStringLiteral("Messages"), demo.apps))
        badges.insert(*messages, QStringLiteral("1"));
    model.setBadges(badges);
    // The first four of the usage list count as running; a shorter list simply gives fewer.
    const QStringList runningIDs = usage.mid(0, 4);
    model.setRunning(QSet<QString>(runningIDs.begin(), runningIDs.end()));

    demo.habit = demoHabit(demo.apps);
    HabitCenter::shared().demo(demo.habit ? QList{*demo.habit} : QList<HabitDetector::Habit>{},
                               kDemoHabitEvents);
    SpotlightIndex::shared().setIndexed({int(demo.workspaces.size()), 4});
    demoDesk(demo.apps);
    stageLayoutHistory(model, board);
    // The Ask panel shows a model that can be used, whatever this machine has.
    AskEngine::setStatusOverride(AskEngine::statusFor(LanguageModel::Availability::available));
    decodeIcons();
    return demo;
}

// Reloads the model between shots. Without a board the model keeps its current one, while an
// absent filter, workspace or session is passed on as absent.
void demoState(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
               const std::optional<GridFilter>& filter, const std::optional<QUuid>& active,
               const std::optional<WorkspaceSession>& session, const std::optional<Board>& board) {
    AppModel& model = AppModel::shared();
    model.loadDemo(apps, board ? *board : model.board(), workspaces, filter, active, session);
}

int run(const QString& folder) {
    const AppModelScope model(std::make_shared<AppModel>());
    Output& out = output();
    // A relative folder is taken from the current directory: "shots" in /tmp/work becomes
    // /tmp/work/shots. An absolute one is kept.
    out.out = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    // A failure here does not stop the run; pictures that then cannot be written are gathered in
    // the failed list and lead to exit code 4.
    if (!QDir().mkpath(out.out))
        std::fprintf(stderr, "snapshot: could not create the folder %s\n", qPrintable(out.out));
    const Demo demo = stage();
    if (languageSet())
        languagePass(demo.apps, demo.workspaces, demo.habit);
    else
        fullPass(demo.apps, demo.workspaces, demo.habit);
    return finish();
}

// Two files a.png and b.png give "a.png\nb.png\n"; an empty list gives a single newline, not an
// empty file.
QByteArray indexText(const QStringList& made) {
    QByteArray text;
    for (const QString& file : made)
        text += file.toUtf8() + '\n';
    return made.isEmpty() ? QByteArray("\n") : text;
}

bool removeSupportFolder(const QString& folder, const QString& temporaryRoot,
                         const QString& prefix) {
    // An empty prefix is refused because every name starts with it, which would void the check
    // below.
    if (folder.isEmpty() || prefix.isEmpty())
        return false;
    const QFileInfo info(folder);
    // Deletes only a real directory, not a link, that carries the prefix and lies directly in the
    // temporary root: with root /tmp, a folder in /tmp/sub is refused. Both paths are cleaned
    // first, so a trailing slash does not matter.
    if (!info.fileName().startsWith(prefix) || info.isSymLink() || !info.isDir() ||
        QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(temporaryRoot))
        return false;
    return QDir(folder).removeRecursively();
}

// Returns 4 when a picture could not be written, else 3 when one was blank, else 0; with both, 4
// wins. A failure to write index.txt is printed but leaves the code unchanged. A blank picture
// that was still written appears in both the made and the blank list.
int finish() {
    const Output& out = output();
    QString error;
    if (!FileIO::writeAtomically(QDir(out.out).filePath(QStringLiteral("index.txt")),
                                 indexText(out.made), &error))
        std::fprintf(stderr, "snapshot: could not write index.txt: %s\n", qPrintable(error));
    std::printf("SNAPSHOTS %d written to %s\n", int(out.made.size()), qPrintable(out.out));
    if (!out.blank.isEmpty())
        std::printf("BLANK (did not draw): %s\n", qPrintable(out.blank.join(QStringLiteral(", "))));
    if (const auto& watch = missingTexts())
        for (const QString& line : watch->missing())
            std::printf("UNTRANSLATED %s\n", line.toUtf8().constData());
    if (!out.failed.isEmpty())
        std::fprintf(stderr, "snapshot: %d files could not be written: %s\n",
                     int(out.failed.size()), qPrintable(out.failed.join(QStringLiteral(", "))));
    std::fflush(stdout);
    (void)removeSupportFolder(preparedFolder(), QDir::tempPath()); // a leftover folder is harmless
    // Forgetting the name keeps a second call from trying to remove the folder again.
    preparedFolder().clear();
    if (!out.failed.isEmpty())
        return 4;
    return out.blank.isEmpty() ? 0 : 3;
}

// The two differences add up: 0.03 in brightness and 0.02 in alpha count as different, though
// neither passes 0.04 alone. Hue is ignored, so pure red and pure blue of equal alpha count as the
// same.
bool sampleDiffers(double brightness, double alpha) {
    return std::abs(brightness) + std::abs(alpha) > 0.04;
}

// Compares 400 scattered pixels with the centre one, so an evenly filled picture is blank even
// when opaque. A side under 5 pixels counts as blank without sampling.
bool isBlank(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    if (w < 5 || h < 5)
        return true;
    const QColor centre = image.pixelColor(w / 2, h / 2);
    if (!centre.isValid())
        return true;
    int differing = 0;
    for (qint64 i = 0; i < 400; ++i) {
        // The large prime steps spread the samples over the picture: at 1440 x 900, step 1 lands
        // on (719, 329). In a small picture points repeat, and each repeat counts again.
        const QColor sample = image.pixelColor(int((i * 7919) % w), int((i * 104729) % h));
        if (!sample.isValid())
            continue;
        if (sampleDiffers(sample.valueF() - centre.valueF(), sample.alphaF() - centre.alphaF()))
            ++differing;
    }
    // Up to three differing samples of the 400 still count as blank.
    return differing < 4;
}

} // namespace velmora::Snapshots
