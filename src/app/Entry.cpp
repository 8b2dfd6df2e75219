#include "app/Entry.h"

#include "platform/local/LocalPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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

int runEntry(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    installLocalPlatform();
    return 0;
}

} // namespace velmora
