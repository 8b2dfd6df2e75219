#pragma once

#include "platform/ProcessRunner.h"

namespace velmora {

/// Runs programs with QProcess on the main thread's event loop: the standard
/// error goes to the null device, the standard input is closed, and a timer
/// kills a program that runs past its time.
class LocalProcessRunner : public ProcessRunner {
public:
    std::optional<QString> find(const QString& name) const override;
    void run(const Request& request, Done done) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

} // namespace velmora
