#include "shell/Entry.h"

#include "app/AppModel.h"
#include "app/HandOverWire.h"
#include "app/QuitOnSignals.h"
#include "app/SingleInstance.h"
#include "core/base/FileIO.h"
#include "core/base/Log.h"
#include "core/base/Shared.h"
#include "core/base/Translations.h"
#include "intents/DesktopFiles.h"
#include "intents/SessionBus.h"
#include "platform/local/DisplayLoss.h"
#include "platform/local/FontConfigWarmUp.h"
#include "platform/local/LocalDialogs.h"
#include "platform/local/LocalLoginItem.h"
#include "platform/local/LocalPlatform.h"
#include "shell/AppQuit.h"
#include "shell/AppSurfaces.h"
#include "shell/ServiceWiring.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

void endEventLoops() {
    // Open dialogs first, answered as cancelled: a window that refuses to
    // close (a message box without a cancel button) would keep a quit from
    // ending its loop, and the signal would be lost.
    LocalDialogs::closeAll();
    // Every loop, the dialogs' included; an event loop started after this
    // (an alert that the cancelled one led to) returns at once.
    QCoreApplication::exit(0);
}

std::optional<QString> snapshotArgument(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--snapshot"), 1);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

EntryMode chooseMode(const QStringList& arguments) {
    EntryMode mode;
    const QStringList args = arguments.mid(1);
    if (args.contains(QStringLiteral("--help"))) {
        mode.kind = EntryMode::Kind::help;
        return mode;
    }
    if (args.contains(QStringLiteral("--version"))) {
        mode.kind = EntryMode::Kind::version;
        return mode;
    }
    if (const auto folder = snapshotArgument(arguments)) {
        mode.kind = EntryMode::Kind::snapshot;
        mode.snapshotFolder = *folder;
        return mode;
    }
    const bool selfTest = args.contains(QStringLiteral("--selftest"));
    const bool selfTestUi = args.contains(QStringLiteral("--selftest-ui"));
    if (selfTest || selfTestUi) {
        mode.kind = EntryMode::Kind::selfTest;
        mode.ui = selfTestUi;
        return mode;
    }
    if (args.contains(QStringLiteral("--install-desktop-files"))) {
        mode.kind = EntryMode::Kind::installDesktopFiles;
        return mode;
    }
    mode.show = args.contains(QStringLiteral("--show"));
    for (const QString& arg : args)
        if (!arg.isEmpty() && !arg.startsWith(QLatin1Char('-')))
            mode.links << arg;
    return mode;
}

QString linkForArgument(const QString& argument, const QString& workingFolder) {
    // A scheme of two or more letters, so that nothing that could be a path
    // is taken for a link by accident.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(argument).hasMatch())
        return argument;
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument)))
        .toString(QUrl::FullyEncoded);
}

bool isSetupFile(const QString& link) {
    const QUrl url(link);
    if (!url.isLocalFile())
        return false;
    return QFileInfo(url.toLocalFile()).suffix() == QLatin1String("velmora");
}

void openLinks(const QStringList& links) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    for (const QString& link : links) {
        // Logged only when asked for (QT_LOGGING_RULES="velmora.links.info=true");
        // encoded and short, so a link cannot write control characters.
        qCInfo(logLinks, "velmora: open %s",
               qPrintable(QUrl(link).toString(QUrl::FullyEncoded).left(200)));
        if (isSetupFile(link))
            AppModel::shared().importSetup(QUrl(link).toLocalFile(),
                                           AppModel::SetupOpened::fromOutside);
        else
            AppModel::shared().handle(link);
    }
}

void reopen(bool show, const QStringList& links) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    AppModel& model = AppModel::shared();
    if (show)
        model.showLauncher();
    else if (links.isEmpty())
        model.toggleLauncher();
    openLinks(links);
}

QString usageText() {
    return QStringLiteral(
        "usage: velmora [--show] [link | setup file]...\n"
        "       velmora --snapshot FOLDER\n"
        "       velmora --selftest | --selftest-ui\n"
        "       velmora --help | --version | --install-desktop-files\n"
        "\n"
        "Starts velmora. While velmora runs, a start hands its links to the running\n"
        "app and ends: without arguments it shows or hides the launcher.\n"
        "\n"
        "  --show      show the launcher\n"
        "  --snapshot  draw every view, with demo data, into PNG files in FOLDER\n"
        "  --selftest  check the app's own code, one line per check, and exit with\n"
        "              the number of failed checks (--selftest-ui also walks the\n"
        "              windows on the screen)\n"
        "  --help      print this text and exit\n"
        "  --version   print the version and exit\n"
        "  --install-desktop-files\n"
        "              install the app's icon, its desktop entry, the setup file's\n"
        "              type (velmora opening it and its links), KRunner's plugin\n"
        "              and (with the rights to) GNOME Shell's search provider,\n"
        "              then exit\n"
        "\n"
        "Links use the velmora: scheme, for example velmora://toggle,\n"
        "velmora://search?q=mail or velmora://workspace/Deep%20Work. A file whose\n"
        "name ends in .velmora is imported as a setup file.\n");
}

QString versionText() {
    return QStringLiteral("velmora %1 (%2)\n")
        .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(VELMORA_BUILD_NUMBER));
}

namespace {

// True when every argument after the program is a link, a file or "--show".
// Qt's own options ("-platform offscreen", "-style fusion") and their values
// are only told apart from links once the application object has taken
// them out.
bool onlyOwnArguments(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("--show"))
            return false;
    return true;
}

InstanceRequest requestFor(const EntryMode& mode) {
    InstanceRequest request{mode.show, {}};
    const QString here = QDir::currentPath();
    for (const QString& link : mode.links)
        request.links << linkForArgument(link, here);
    return request;
}

// Hands the request to the running instance, or makes this start the
// running instance. The exit status when this start is done.
std::optional<int> handOver(SingleInstance& instance, const InstanceRequest& request) {
    const auto claim =
        instance.claim(request, [] { std::fputs(HandOverWire::kWaitingLine, stderr); });
    switch (claim) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::tooLarge:
        std::fprintf(stderr,
                     "velmora: the arguments are too large to hand over (at most %s in all and "
                     "%s for one link); nothing was opened.\n",
                     qPrintable(FileIO::sizeText(InstanceRequest::kMaxRequest)),
                     qPrintable(FileIO::sizeText(InstanceRequest::kMaxFrame)));
        return 2;
    case SingleInstance::Claim::failed:
        qCWarning(logLinks, "later starts cannot reach this instance; links they get open on "
                            "their own");
        return std::nullopt;
    case SingleInstance::Claim::timedOut:
        std::fputs(
            HandOverWire::stuckLine(instance.stuckProcess(), HandOverWire::kDeadlineMs).c_str(),
            stderr);
        return 1;
    case SingleInstance::Claim::primary:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int runEntry(int argc, char** argv, const EntryModes& modes) {
    Translations::installForUser();
    // The services follow every model made from now on, the modes' too.
    installServiceWiring();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const EntryMode early = chooseMode(arguments);
    switch (early.kind) {
    case EntryMode::Kind::help:
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    case EntryMode::Kind::version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case EntryMode::Kind::snapshot:
    case EntryMode::Kind::selfTest: {
        const EntryModes::Run run =
            early.kind == EntryMode::Kind::snapshot ? modes.snapshot : modes.selfTest;
        if (!run) {
            std::fputs("velmora: this program was built without that mode\n", stderr);
            return 2;
        }
        return run(argc, argv, early);
    }
    case EntryMode::Kind::installDesktopFiles: {
        const QCoreApplication app(argc, argv);
        QStringList report;
        const bool ok = DesktopFiles::install(LocalLoginItem::frontProgram(), &report);
        for (const QString& line : report)
            std::fprintf(stdout, "velmora: %s\n", qPrintable(line));
        return ok ? 0 : 1;
    }
    case EntryMode::Kind::normal:
        break;
    }

    // One running instance per user: a later start hands its request over
    // and ends. It does so before Qt's GUI is set up, so that it takes a few
    // milliseconds, unless Qt's own options must be read first.
    SingleInstance instance;
    const bool handOverEarly = onlyOwnArguments(arguments);
    InstanceRequest request;
    if (handOverEarly) {
        request = requestFor(early);
        if (const auto status = handOver(instance, request))
            return *status;
    }

    // This process goes on to show the launcher: the font configuration
    // loads alongside the toolkit's own start.
    const FontConfigWarmUp fonts;

    // Without any display the app still runs, with windows drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // One accent in every window: the brand's, not the desktop's.
    Appearance::useAccentForApplication();
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // The app lives in the background: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt has taken its own options out of the arguments by now.
    const EntryMode mode = chooseMode(QCoreApplication::arguments());
    if (!handOverEarly) {
        request = requestFor(mode);
        if (const auto status = handOver(instance, request))
            return *status;
    }

    // This is the running instance. Later starts are answered from now on;
    // their requests wait until the model has started.
    bool started = false;
    QList<InstanceRequest> waiting;
    QObject::connect(&instance, &SingleInstance::received, &app,
                     [&started, &waiting](const InstanceRequest& r) {
                         if (started)
                             reopen(r.show, r.links);
                         else
                             waiting << r;
                     });
    instance.serve();

    installLocalPlatform();
    // What the model shows: the app's real windows, the launcher panel
    // showing the grid.
    AppSurfaces::showGridInLauncher();
    AppQuit quit;
    // The end of the desktop session (the display goes away) quits as every
    // quit does, rather than through the toolkit's own exit; before the model
    // has started there is nothing of it to save.
    bool modelStarted = false;
    DisplayLoss::watch([&quit, &modelStarted] {
        if (!modelStarted)
            std::_Exit(1);
        quit.displayLost();
    });
    int status = 0;
    {
        const SurfacesScope surfaces(std::make_shared<AppSurfaces>());
        // The one model of the process, made after the platform it reads and
        // dropped before the application object ends.
        const AppModelScope model(std::make_shared<AppModel>());
        QuitOnSignals quitOnSignals;
        // Taken up as the signal's byte is read, ahead of the events posted
        // before it: the quit only ends the loops here, and saves once they
        // have returned.
        QObject::connect(&quitOnSignals, &QuitOnSignals::requested, &app,
                         [&quit](int number) { quit.signalled(number); });
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [&instance, &quit] {
            // No request is confirmed from here on; those confirmed already are
            // still opened. Later starts wait until this process has ended and
            // then one of them runs.
            instance.stopServing();
            QCoreApplication::sendPostedEvents(&instance, QEvent::MetaCall);
            quit.save();
        });

        AppModel::shared().start();
        modelStarted = true;
        // From here the stores tell what they hold unsaved: a signal that the
        // main thread, busy with start-up work on a loaded machine, takes up
        // late ends the process from the watch's thread once nothing is.
        quitOnSignals.watchTakeUp();
        // Other programs, the desktop's search and the user's automation reach
        // the running app over the session bus.
        std::unique_ptr<SessionBus> bus;
        if (const auto connection = SessionBus::sessionConnection()) {
            bus = std::make_unique<SessionBus>(*connection);
            if (QString error; !bus->serve(&error)) {
                qCWarning(logBus, "not on the session bus: %s", qPrintable(error));
                bus.reset();
            }
        } else {
            qCWarning(logBus,
                      "no session bus; the intents and the desktop's search are not served");
        }
        // A first start ends by opening the welcome tour (once the apps are
        // scanned), which opens the launcher when it is finished: shown now, the
        // launcher would cover the tour and keep the keyboard from it.
        if (mode.show && AppModel::shared().prefs().hasSeenWelcome)
            AppModel::shared().showLauncher();
        AppSurfaces::prepareLauncher();
        openLinks(request.links);
        started = true;
        for (const InstanceRequest& r : std::exchange(waiting, {}))
            reopen(r.show, r.links);
        status = app.exec();
        quit.endWork(status);
        quit.end();
    }
}

} // namespace velmora
