/*
 * Plays the companion app over a scripted HTTP server. Registering yields a token, which the
 * client must then send to push or remove cards and to open an event stream. Requests are kept
 * after their handler returns, so approve(), deny(), tap() and revokeAll() can answer or write to
 * them later. Each handler emits changed() last, when the state is already updated.
 */
#include "support/CompanionServer.h"

#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace velmora::test {

using Request = ScriptedServer::Request;

CompanionServer::CompanionServer(quint16 port) : server_(port) {
    server_.otherwise([this](Request& r) {
        ScriptedServer::answer(r, 404, R"({"error":"not found"})");
        emit changed();
    });
    server_.on("/v1/status", [this](Request& r) {
        ScriptedServer::answer(r, 200, R"({"app":"lumenperch","ok":true})");
        emit changed();
    });
    server_.on("/v1/register", [this](Request& r) {
        // The client gets no answer until approve() or deny() takes the request off this list.
        waiting_.append(r);
        // approve() emits changed() itself, so an automatic approval signals twice.
        if (autoApprove_)
            approve();
        emit changed();
    });
    server_.on("/v1/activities", [this](Request& r) {
        const QJsonObject card = QJsonDocument::fromJson(r.body).object();
        // A body that is not a JSON object parses to an empty one, so it fails the id check and
        // gets 400, as a wrong method does.
        if (!authorized(r) || r.method != "POST" || card.value("id").toString().isEmpty()) {
            ScriptedServer::answer(r, authorized(r) ? 400 : 401, "{}");
        } else {
            // Pushing the same id again replaces the card.
            cards_.insert(card.value("id").toString(), card);
            ScriptedServer::answer(r, 200, "{}");
        }
        emit changed();
    });
    server_.on("/v1/activities/launcher", [this](Request& r) {
        if (!authorized(r) || r.method != "DELETE") {
            ScriptedServer::answer(r, authorized(r) ? 405 : 401, "{}");
        } else {
            // Removing a card that is not there still answers 200.
            cards_.remove(QStringLiteral("launcher"));
            ScriptedServer::answer(r, 200, "{}");
        }
        emit changed();
    });
    server_.on("/v1/events", [this](Request& r) {
        if (!authorized(r)) {
            ScriptedServer::answer(r, 401, R"({"error":"unknown token"})");
        } else {
            ScriptedServer::openStream(r, 200);
            ScriptedServer::write(r, ": welcome\n\n");
            // Kept so that tap() can write to the stream later.
            streams_.append(r);
        }
        emit changed();
    });
}

bool CompanionServer::authorized(const Request& request) const {
    const QByteArray header = request.headers.value("authorization");
    // Skips the 7 characters of "Bearer "; the prefix is matched with its exact case.
    return header.startsWith("Bearer ") && tokens_.contains(header.mid(7));
}

int CompanionServer::listeners() const {
    // Streams whose socket is gone stay in the list until the next tap(), so they are left out of
    // the count.
    return int(std::count_if(streams_.cbegin(), streams_.cend(),
                             [](const Request& r) { return !r.socket.isNull(); }));
}

void CompanionServer::approve() {
    // The list is emptied before the first answer goes out, so no registration is answered twice.
    for (const Request& r : std::exchange(waiting_, {})) {
        const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        tokens_.insert(token);
        ScriptedServer::answer(r, 200, R"({"token":")" + token + R"("})");
    }
    emit changed();
}

void CompanionServer::deny() {
    for (const Request& r : std::exchange(waiting_, {}))
        ScriptedServer::answer(r, 403, R"({"error":"denied"})");
    emit changed();
}

void CompanionServer::tap(const QString& action) {
    streams_.removeIf([](const Request& r) { return !r.socket; });
    // The blank line ends the event; for "open" the data line is {"action":"open"}.
    const QByteArray event =
        "event: action\ndata: " +
        QJsonDocument(QJsonObject{{"action", action}}).toJson(QJsonDocument::Compact) + "\n\n";
    for (const Request& r : streams_)
        ScriptedServer::write(r, event);
}

void CompanionServer::revokeAll() {
    // Registrations still waiting are kept, and can be approved afterwards with a new token.
    tokens_.clear();
    cards_.clear();
    for (const Request& r : std::exchange(streams_, {}))
        ScriptedServer::close(r);
    emit changed();
}

} // namespace velmora::test
