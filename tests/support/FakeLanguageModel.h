#pragma once

#include "core/base/Observers.h"
#include "platform/LanguageModel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>

#include <map>

namespace velmora::test {

/// A language model whose answers the test gives: each session waits in
/// `pending` until the test answers it, in any order.
class FakeLanguageModel : public LanguageModel {
public:
    Availability state = Availability::available;
    /// Sessions asked for, in order, with their endpoint.
    QList<Session> sessions;
    QList<Endpoint> endpoints;
    /// Tokens of the sessions still waiting for an answer.
    std::map<int, Done> pending;
    QList<int> cancelled;
    /// False: a cancelled session can still be answered, as by a model that
    /// finishes what it started.
    bool honoursCancel = true;

    /// Calls of `availability`.
    int looks = 0;

    Availability availability(const Endpoint&) override {
        ++looks;
        return state;
    }
    void checkAvailability(const Endpoint&, std::function<void(Availability)> done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done), a = state] { done(a); },
            Qt::QueuedConnection);
    }
    int respond(const Endpoint& endpoint, const Session& session, Done done) override {
        sessions.append(session);
        endpoints.append(endpoint);
        pending.emplace(++next_, std::move(done));
        return next_;
    }
    void cancel(int token) override {
        cancelled.append(token);
        if (honoursCancel)
            pending.erase(token);
    }
    int observeAvailability(std::function<void()> changed) override {
        return observers.add(std::move(changed));
    }
    void removeAvailabilityObserver(int token) override { observers.remove(token); }

    /// Answers a waiting session; false when it is not waiting.
    bool answer(int token, const Answer& answer) {
        const auto it = pending.find(token);
        if (it == pending.end())
            return false;
        Done done = std::move(it->second);
        pending.erase(it);
        done(answer);
        return true;
    }
    bool answer(int token, const QJsonObject& content) { return answer(token, {content, {}}); }
    bool fail(int token, const QString& error) { return answer(token, {std::nullopt, error}); }
    /// Changes the availability and tells the observers.
    void setState(Availability a) {
        state = a;
        observers.notify();
    }

    Observers<void()> observers;

private:
    int next_ = 0;
};

} // namespace velmora::test
