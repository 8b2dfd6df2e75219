#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace velmora {

/// Turns SIGINT and SIGTERM into a normal quit: the signal handler only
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

signals:
    void requested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace velmora
