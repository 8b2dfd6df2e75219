// A stand-in for the companion notch app, to try the bridge by hand:
//   velmora_test_companion [port]      (default 47829)
// It prints each request and the card it shows, and reads commands from the
// standard input: "approve", "deny", "auto" (approve from now on), "open",
// "close" (tap a card button), "revoke", "quit".

#include "support/CompanionServer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using velmora::test::CompanionServer;

// Runs a CompanionServer on one Qt event loop together with a watcher on the standard input, so
// requests and typed commands are handled in turn on a single thread. The server's `changed`
// signal prints what is new since the last time, and each input line is turned into a call on the
// server. Failing to listen ends the program with status 1 before any of this is set up.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 47829;
    CompanionServer companion(port);
    if (!companion.listening()) {
        std::fprintf(stderr, "companion: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("companion: listening on %s\n", qPrintable(companion.base().toString()));
    // Output into a pipe or file is buffered in blocks, so without a flush a reader there would
    // see nothing for a long time.
    std::fflush(stdout);

    // Kept between signals, so each request is printed once even when several arrive before one
    // signal.
    qsizetype seen = 0;
    QJsonObject lastCard;
    QObject::connect(&companion, &CompanionServer::changed, [&] {
        const auto& requests = companion.server().requests();
        for (; seen < requests.size(); ++seen)
            std::printf("request: %s %s%s\n", requests[seen].method.constData(),
                        requests[seen].path.constData(),
                        requests[seen].headers.contains("authorization") ? " (with token)" : "");
        const QJsonObject card = companion.cards().value(QStringLiteral("launcher"));
        // The signal also comes for requests that leave the card alone; comparing avoids printing
        // the same card again.
        if (card != lastCard) {
            lastCard = card;
            std::printf("card: %s\n",
                        card.isEmpty()
                            ? "(none)"
                            : QJsonDocument(card).toJson(QJsonDocument::Compact).constData());
        }
        std::fflush(stdout);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            // At end of input the descriptor stays readable and the notifier would fire without
            // pause. Switching it off leaves the server running.
            input.setEnabled(false);
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "approve")
            companion.approve();
        else if (command == "deny")
            companion.deny();
        else if (command == "auto") {
            companion.setAutoApprove(true);
            companion.approve();
        } else if (command == "open" || command == "close")
            companion.tap(QString::fromLatin1(command));
        else if (command == "revoke")
            companion.revokeAll();
        else if (command == "quit")
            app.quit();
        // Also reached after "quit", because `quit()` only asks the event loop to end once this
        // handler has returned.
        std::printf("companion: %s done, %d listening\n", command.constData(),
                    companion.listeners());
        std::fflush(stdout);
    });
    return app.exec();
}
