#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

namespace velmora {

/// Turns SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT into a
/// normal quit, which saves what is saved at quit: the signal handler only
/// writes to a pipe, and `requested` is emitted from the event loop, where
/// quitting can run the usual quit sequence. Restores the previous handlers
/// when destroyed. One at a time.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

    /// False when the handlers could not be installed.
    bool installed() const { return installed_; }
    /// The time since the first quit signal arrived (when the handler ran,
    /// however late the event loop takes it up), in milliseconds; -1 before
    /// it.
    static qint64 sinceFirstSignalMs();

signals:
    void requested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(kSignals)]{};
};

} // namespace velmora
