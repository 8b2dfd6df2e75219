#include "platform/local/LocalPlatform.h"
#include "system/AppSurfaces.h"

#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    // Icons are drawn into pixmaps, the launcher panel and the workspace
    // editor are widgets: a widget application, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::installLocalPlatform();
    // The model shows what it asks for in the app's real views.
    velmora::Shared<velmora::Surfaces>::install(std::make_shared<velmora::AppSurfaces>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
