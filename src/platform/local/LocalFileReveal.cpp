/*
 * Shows files in the file manager, with a fallback to opening their folders. reveal() drops paths
 * that do not exist, turns the rest into file URIs and passes them to showItems_, which is the
 * D-Bus call unless another function was given to the constructor. The result comes back through a
 * callback, possibly after reveal() has returned, so the callback owns copies of the paths and of
 * `done`.
 */
#include "platform/local/LocalFileReveal.h"

#include "core/base/Log.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace velmora {

LocalFileReveal::LocalFileReveal() : showItems_(&LocalFileReveal::showItemsOverDBus) {}

LocalFileReveal::LocalFileReveal(ShowItems showItems) : showItems_(std::move(showItems)) {}

void LocalFileReveal::showItemsOverDBus(const QStringList& uris,
                                        std::function<void(bool ok)> reply) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reply(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The file manager may have to start first: wait for its answer without
    // blocking the main thread.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [reply = std::move(reply)](QDBusPendingCallWatcher* w) {
                         const bool ok = !w->isError();
                         if (!ok)
                             qCWarning(logBus, "the file manager did not show the files: %s",
                                       qPrintable(w->error().message()));
                         // Deleted later because the watcher is still emitting the signal that
                         // runs this lambda.
                         w->deleteLater();
                         reply(ok);
                     });
}

void LocalFileReveal::reveal(const QStringList& paths, Done done) {
    QStringList existing;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // exists() follows links and is false for a link whose target is gone; the second test
        // keeps such a link, which is itself an item to show.
        if (info.exists() || info.isSymLink())
            existing.append(info.absoluteFilePath());
    }
    existing.removeDuplicates();
    if (existing.isEmpty()) {
        if (done)
            done(false);
        return;
    }
    QStringList uris;
    for (const QString& path : existing)
        uris.append(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()));
    showItems_(uris, [existing, done = std::move(done)](bool ok) {
        if (!ok) {
            // No file manager answered: open each holding folder once.
            QStringList folders;
            for (const QString& path : existing)
                folders.append(QFileInfo(path).absolutePath());
            // Files /a/x and /a/y both give /a, which is then opened once.
            folders.removeDuplicates();
            auto opener = Platform::find<UrlOpener>();
            // open() stands before `|| ok` so that a first success does not skip the remaining
            // folders; one opened folder is enough for true.
            for (const QString& folder : folders)
                ok = (opener && opener->open(QUrl::fromLocalFile(folder))) || ok;
        }
        if (done)
            done(ok);
    });
}

} // namespace velmora
