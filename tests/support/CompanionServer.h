#pragma once

#include "support/ScriptedServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <optional>

namespace velmora::test {

/// A small stand-in for the companion notch app's loopback server, for
/// end-to-end tests and for trying the bridge by hand: it answers the status
/// probe, registers apps (at once or when the test says so), keeps the cards
/// pushed with a token it issued, and sends taps on the cards' buttons to
/// every open event stream. Requests without a token it issued get 401.
class CompanionServer : public QObject {
    Q_OBJECT
public:
    explicit CompanionServer(quint16 port = 0);

    QUrl base() const { return server_.base(); }
    quint16 port() const { return server_.port(); }
    bool listening() const { return server_.listening(); }
    const ScriptedServer& server() const { return server_; }

    /// Registrations are approved at once (true) or wait for `approve()` /
    /// `deny()` (false, the default), as while the user decides.
    void setAutoApprove(bool on) { autoApprove_ = on; }
    /// Answers the registrations waiting: each gets a new token, or 403.
    void approve();
    void deny();
    int waitingRegistrations() const { return int(waiting_.size()); }

    /// The cards shown, by their "id".
    const QHash<QString, QJsonObject>& cards() const { return cards_; }
    /// Event streams still open.
    int listeners() const;
    /// Sends a tap on the button `action` ("open", "close") to every stream.
    void tap(const QString& action);
    /// Forgets every token it issued and ends the streams, as when the user
    /// revokes the permission.
    void revokeAll();

signals:
    /// Something arrived: a request, a card, a stream.
    void changed();

private:
    bool authorized(const ScriptedServer::Request& request) const;

    ScriptedServer server_;
    bool autoApprove_ = false;
    QList<ScriptedServer::Request> waiting_;
    QSet<QByteArray> tokens_;
    QHash<QString, QJsonObject> cards_;
    QList<ScriptedServer::Request> streams_;
};

} // namespace velmora::test
