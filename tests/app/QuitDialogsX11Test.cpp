#include "app/QuitOnSignals.h"
#include "platform/local/LocalDialogs.h"
#include "shell/Entry.h"
#include "support/X11Child.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

namespace velmora {
namespace {

/// Calls `act` once with the modal dialog, as soon as one is on the screen.
class WhenADialogShows {
public:
    explicit WhenADialogShows(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
                return;
            poll_.stop();
            act_(modal);
        });
        poll_.start(10);
    }

private:
    std::function<void(QWidget*)> act_;
    QTimer poll_;
};

// Escape answers each kind of dialog as cancelled, the choice with buttons
// of its own among them, whose message box would otherwise ignore it.
TEST(QuitDialogsX11Test, EscapeCancelsEveryDialog) {
    VELMORA_RUN_ON_X11_DISPLAY();
    ASSERT_FALSE(LocalDialogs::unattended());
    LocalDialogs dialogs;
    const struct Row {
        const char* name;
        std::function<bool()> cancelled;
    } rows[] = {
        {"choice",
         [&] {
             return dialogs.choose(QStringLiteral("Replace your grid?"), QString(),
                                   {QStringLiteral("Replace"), QStringLiteral("Cancel")}) ==
                    std::nullopt;
         }},
        {"alert",
         [&] {
             dialogs.alert(QStringLiteral("Something failed"), QString());
             return true;
         }},
        {"file panel",
         [&] { return dialogs.chooseFile(QString(), {Dialogs::FileKind::any}) == std::nullopt; }},
    };
    for (const Row& row : rows) {
        const WhenADialogShows escape([](QWidget* modal) {
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        });
        EXPECT_TRUE(row.cancelled()) << row.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << row.name;
    }
}

// A quit signal that arrives while a choice waits closes it as cancelled and
// ends the event loops; what the cancelled choice leads to (another alert)
// does not wait either.
TEST(QuitDialogsX11Test, AQuitSignalClosesAnOpenDialogAsCancelledAndQuits) {
    VELMORA_RUN_ON_X11_DISPLAY();
    LocalDialogs dialogs;
    QuitOnSignals quit;
    ASSERT_TRUE(quit.installed());
    QObject::connect(
        &quit, &QuitOnSignals::requested, qApp, [] { endEventLoops(); }, Qt::QueuedConnection);
    std::optional<int> answer = 5;
    bool afterwards = false;
    QTimer::singleShot(0, [&] {
        answer = dialogs.choose(QStringLiteral("Replace your grid?"), QString(),
                                {QStringLiteral("Replace"), QStringLiteral("Cancel")});
        dialogs.alert(QStringLiteral("Couldn't import the setup"), QString());
        afterwards = true;
    });
    const WhenADialogShows signal([](QWidget*) { ::raise(SIGTERM); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(afterwards);
}

} // namespace
} // namespace velmora
