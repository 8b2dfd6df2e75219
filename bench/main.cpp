#include "platform/local/LocalPlatform.h"
#include "shell/AppSurfaces.h"
#include "shell/ServiceWiring.h"

#include <QApplication>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

namespace {

/// The console report without the library's note that the distribution's
/// build of it keeps its assertions: the timings are ours, built optimised,
/// and the note hid the lines that matter.
class ConsoleReport : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override {
        std::ostream& errors = GetErrorStream();
        std::ostringstream caught;
        SetErrorStream(&caught);
        const bool ok = ConsoleReporter::ReportContext(context);
        SetErrorStream(&errors);
        std::istringstream lines(caught.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find("Library was built as DEBUG") == std::string::npos)
                errors << line << '\n';
        return ok;
    }
};

/// Qt's offscreen platform says for every window that it cannot pass size
/// hints or the like on: thousands of lines over a run, none of them about
/// what is measured.
QtMessageHandler previous = nullptr;

void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previous)
        previous(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    previous = qInstallMessageHandler(quietPlatformNotes);
    // Icons are drawn into pixmaps, the launcher panel and the workspace
    // editor are widgets: a widget application, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::installLocalPlatform();
    // The model shows what it asks for in the app's real views.
    velmora::Shared<velmora::Surfaces>::install(std::make_shared<velmora::AppSurfaces>());
    velmora::installServiceWiring();
    // The format is read before the library takes its flags out of the
    // arguments: a report in JSON or CSV goes to the library's own reporter.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            console = std::strcmp(argv[i] + 19, "console") == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        ConsoleReport report;
        benchmark::RunSpecifiedBenchmarks(&report);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
