#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

/// The app on the session bus: the name "com.zorvane.velmora" with one object,
/// "/com/zorvane/velmora", that serves the app's intents
/// ("com.zorvane.velmora.Intents"), GNOME Shell's search provider
/// ("org.gnome.Shell.SearchProvider2") and KRunner's runner
/// ("org.kde.krunner1"). Every call runs on the main thread.
class SessionBus : public QObject {
    Q_OBJECT
public:
    static const QString kService;
    static const QString kPath;
    static const QString kIntentsInterface;
    /// The app's own error names: a workspace or folder named that does not
    /// exist, and a text longer than the app takes from outside.
    static const QString kErrorNotFound;
    static const QString kErrorTooLong;

    explicit SessionBus(const QDBusConnection& connection, QObject* parent = nullptr);
    /// Gives up the name and the object.
    ~SessionBus() override;

    /// Exports the object and claims the name. False with `error` set when
    /// the bus is not connected, the object cannot be exported or another
    /// program holds the name; nothing stays registered then.
    [[nodiscard]] bool serve(QString* error);

    /// The user's session bus, when one runs: the one
    /// DBUS_SESSION_BUS_ADDRESS names, else "$XDG_RUNTIME_DIR/bus". None
    /// otherwise; a bus is never started for the app.
    static std::optional<QDBusConnection> sessionConnection();

private:
    QDBusConnection connection_;
    QObject* object_;
    bool registered_ = false;
};

} // namespace velmora
