/*
 * Creates the process's one application object on the first call; later calls find it and return
 * true.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>

namespace velmora::fuzz {

bool setUpGui() {
    if (QCoreApplication::instance())
        return true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so they must outlive the application.
    static int argc = 1;
    static char name[] = "velmora_fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
}

} // namespace velmora::fuzz
