// Writes the fixture system root and home folder that the screenshot mode's
// demo is drawn from: `velmora_fixture_root <folder>` makes "<folder>/system"
// (to use as VELMORA_SYSTEM_ROOT) and "<folder>/home" (to use as HOME).

#include "support/FixtureRoot.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The icons are painted with the app's symbol font; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora_fixture_root <folder>\n");
        return 2;
    }
    const QDir folder(QDir::current().absoluteFilePath(args.at(1)));
    const QString system = folder.filePath(QStringLiteral("system"));
    const QString home = folder.filePath(QStringLiteral("home"));
    QString error;
    if (!velmora::test::FixtureRoot::writeSystem(system, &error) ||
        !velmora::test::FixtureRoot::writeHome(home, &error)) {
        std::fprintf(stderr, "velmora_fixture_root: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("VELMORA_SYSTEM_ROOT=%s\nHOME=%s\n", qPrintable(QDir::cleanPath(system)),
                qPrintable(QDir::cleanPath(home)));
    return 0;
}
