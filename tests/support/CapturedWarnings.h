#pragma once

#include <QStringList>
#include <QtGlobal>

namespace velmora::test {

/// Collects the warnings (what reaches the standard error) logged while it
/// lives, instead of printing them.
class CapturedWarnings {
public:
    CapturedWarnings() : previous_(qInstallMessageHandler(&handle)) { current() = this; }
    ~CapturedWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    QStringList lines;

private:
    static CapturedWarnings*& current() {
        static CapturedWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (current() && type == QtWarningMsg)
            current()->lines.append(text);
    }

    QtMessageHandler previous_;
};

} // namespace velmora::test
