#pragma once

#include <QStringList>
#include <QtGlobal>

namespace velmora::test {

/// Collects the warnings (what reaches the standard error) logged while it
/// lives, instead of printing them: each text in `lines`, and the logging
/// category it was logged in at the same place of `categories`.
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
    QStringList categories;

private:
    static CapturedWarnings*& current() {
        static CapturedWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!current() || type != QtWarningMsg)
            return;
        current()->lines.append(text);
        current()->categories.append(QString::fromUtf8(context.category));
    }

    QtMessageHandler previous_;
};

} // namespace velmora::test
