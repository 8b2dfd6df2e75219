#pragma once

#include "core/base/Observers.h"
#include "platform/Http.h"
#include "platform/LanguageModel.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <map>
#include <memory>

namespace velmora {

/// A model server on this computer that speaks the OpenAI-compatible
/// chat-completions API with tool calls and JSON-schema answers (llama.cpp's
/// server, Ollama and others): `<url>/models` lists its models,
/// `<url>/chat/completions` plans. Only loopback addresses ("localhost",
/// 127.0.0.0/8, ::1) are contacted; redirects are not followed, so nothing
/// typed is sent anywhere else.
///
/// Requests go through the `Http` service, whose answers arrive on the main
/// thread; nothing here waits.
class LocalLanguageModel : public LanguageModel {
public:
    struct Timing {
        /// How long a look at the server may take in all, however the
        /// answer trickles in.
        int probeMs = 1500;
        /// How long a known availability counts as fresh.
        int freshMs = 5000;
        /// How long a whole session may take in all, from `respond` to its
        /// answer: the look at the server and every request included.
        int sessionMs = 60000;
        /// Most requests of one session (each answers the tool calls of the
        /// one before).
        int maxRounds = 8;
    };
    /// Largest answer read from the server.
    static constexpr qsizetype kMaxAnswerBytes = 4 * 1024 * 1024;

    /// Uses `http`, or the installed `Http` service when none is given.
    explicit LocalLanguageModel(std::shared_ptr<Http> http = nullptr);
    LocalLanguageModel(std::shared_ptr<Http> http, Timing timing);
    ~LocalLanguageModel() override;

    /// True for an http or https address whose host is this computer.
    static bool isLocal(const QUrl& url);

    Availability availability(const Endpoint& endpoint) override;
    void checkAvailability(const Endpoint& endpoint,
                           std::function<void(Availability)> done) override;
    int respond(const Endpoint& endpoint, const Session& session, Done done) override;
    void cancel(int token) override;
    int observeAvailability(std::function<void()> changed) override;
    void removeAvailabilityObserver(int token) override;

    /// The model a session at `endpoint` uses: the one named, else the first
    /// the server listed at its last look; empty before that.
    QString modelName(const Endpoint& endpoint) const;

private:
    class Call;
    struct Known {
        Availability availability = Availability::checking;
        QString model;
        QDateTime checkedAt;
        bool probing = false;
        QList<std::function<void(Availability)>> waiting;
    };

    Http& http() const;
    static QString key(const Endpoint& endpoint);
    bool fresh(const Known& known) const;
    /// Looks at the server; a look that has not ended after `probeMs` is
    /// stopped and counts as no server.
    void probe(const Endpoint& endpoint);
    void probed(const Endpoint& endpoint, int status, const QByteArray& body);
    void finish(int token, const Answer& answer);

    std::shared_ptr<Http> http_;
    Timing timing_;
    /// Owns the requests in flight: they are dropped with the model.
    std::unique_ptr<QObject> owner_;
    QHash<QString, Known> known_;
    std::map<int, std::unique_ptr<Call>> calls_;
    int nextToken_ = 1;
    Observers<void()> observers_;
};

} // namespace velmora
