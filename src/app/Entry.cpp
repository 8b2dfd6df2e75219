#include "app/Entry.h"

#include "app/AppModel.h"
#include "app/QuitOnSignals.h"
#include "app/SingleInstance.h"
#include "launcher/LauncherController.h"
#include "platform/local/LocalPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace velmora {

EntryMode chooseMode(const QStringList& arguments) {
    EntryMode mode;
    const QStringList args = arguments.mid(1);
    const qsizetype snapshot = args.indexOf(QStringLiteral("--snapshot"));
    if (snapshot >= 0 && snapshot + 1 < args.size()) {
        mode.kind = EntryMode::Kind::snapshot;
        mode.snapshotFolder = args.at(snapshot + 1);
        return mode;
    }
    const bool selfTest = args.contains(QStringLiteral("--selftest"));
    const bool selfTestUi = args.contains(QStringLiteral("--selftest-ui"));
    if (selfTest || selfTestUi) {
        mode.kind = EntryMode::Kind::selfTest;
        mode.ui = selfTestUi;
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
        // Shown in the terminal of the running app; encoded and short, so a
        // link cannot write control characters there.
        qInfo("velmora: open %s", qPrintable(QUrl(link).toString(QUrl::FullyEncoded).left(200)));
        if (isSetupFile(link))
            AppModel::shared().importSetup(QUrl(link).toLocalFile());
        else
            AppModel::shared().handle(link);
    }
}

void reopen(bool show, const QStringList& links) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    LauncherController& launcher = LauncherController::shared();
    if (show) {
        launcher.show();
    } else if (links.isEmpty()) {
        if (launcher.isShown())
            launcher.hide();
        else
            launcher.show();
    }
    openLinks(links);
}

namespace {

int notInThisBuild(const char* what) {
    std::fprintf(stderr, "velmora: %s is not part of this build yet; nothing was run.\n", what);
    return 69; // EX_UNAVAILABLE
}

} // namespace

int runEntry(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const EntryMode early = chooseMode(arguments);
    if (early.kind == EntryMode::Kind::snapshot)
        return notInThisBuild("the screenshot mode (--snapshot)");
    if (early.kind == EntryMode::Kind::selfTest)
        return notInThisBuild(early.ui ? "the self test with windows (--selftest-ui)"
                                       : "the self test (--selftest)");

    // Without any display the app still runs, with windows drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // The app lives in the background: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt has taken its own options out of the arguments by now.
    const EntryMode mode = chooseMode(QCoreApplication::arguments());
    InstanceRequest request{mode.show, {}};
    for (const QString& link : mode.links)
        request.links << linkForArgument(link, QDir::currentPath());

    // One running instance per user: a later start hands its request over.
    SingleInstance instance;
    if (SingleInstance::forward(instance.name(), request))
        return 0;
    switch (instance.listen()) {
    case SingleInstance::Listen::listening:
        break;
    case SingleInstance::Listen::otherRunning: // started at the same moment
        if (SingleInstance::forward(instance.name(), request))
            return 0;
        [[fallthrough]];
    case SingleInstance::Listen::failed:
        qWarning("velmora: later starts cannot reach this instance; links they get open on "
                 "their own");
        break;
    }

    installLocalPlatform();
    // The one model of the process, made after the platform it reads and
    // dropped before the application object ends.
    const AppModelScope model(std::make_shared<AppModel>());
    QuitOnSignals quitOnSignals;
    QObject::connect(&quitOnSignals, &QuitOnSignals::requested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        // Everything else was written as it changed.
        AppModel::shared().saveUsage();
    });
    QObject::connect(&instance, &SingleInstance::received,
                     [](const InstanceRequest& r) { reopen(r.show, r.links); });

    AppModel::shared().start();
    if (mode.show)
        LauncherController::shared().show();
    openLinks(request.links);
    return app.exec();
}

} // namespace velmora
