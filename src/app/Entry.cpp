#include "app/Entry.h"

#include "platform/local/LocalPlatform.h"

#include <QApplication>

namespace velmora {

int runEntry(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    installLocalPlatform();
    return 0;
}

} // namespace velmora
