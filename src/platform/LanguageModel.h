#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

/// A language model on this computer that plans with tools and answers in
/// a JSON schema. Nothing typed may leave the computer: an implementation
/// talks only to a model on this machine and refuses any other.
///
/// Main thread only; no call blocks. Answers arrive later on the main
/// thread.
class LanguageModel {
public:
    /// Where the model is: the address of its server and the model's name
    /// (empty: the first model the server offers).
    struct Endpoint {
        QString url;
        QString model;
        bool operator==(const Endpoint&) const = default;
    };

    enum class Availability {
        /// Not known yet: the first look is under way.
        checking,
        /// The model answers and can be used now.
        available,
        /// The server answers but offers no model (or not the one named).
        noModel,
        /// Nothing answers at the address.
        noServer,
        /// The address is not on this computer; it is never contacted.
        notLocal,
    };

    /// A function the model may call while it plans. `call` gets the
    /// arguments the model gave (an object, possibly empty) and returns the
    /// text handed back to the model; it never fails.
    struct Tool {
        QString name;
        QString description;
        /// JSON schema of the arguments (an object schema).
        QJsonObject arguments;
        std::function<QString(const QJsonObject& arguments)> call;
    };

    /// One planning session.
    struct Session {
        QString instructions;
        QList<Tool> tools;
        /// The answer's JSON schema and the name it goes by.
        QString schemaName;
        QJsonObject schema;
        /// The schema is also written into the instructions.
        bool schemaInPrompt = true;
        double temperature = 0.2;
        QString prompt;
    };

    /// The answer of a session: the generated object, or an error text.
    struct Answer {
        std::optional<QJsonObject> content;
        QString error;
        /// The error is that the session ran out of its time.
        bool timedOut = false;
    };
    using Done = std::function<void(const Answer& answer)>;

    virtual ~LanguageModel() = default;

    /// The last known availability at `endpoint`, answered at once. When it
    /// is older than a few seconds (or was never looked at) a fresh look
    /// starts in the background; observers hear when the answer changes.
    virtual Availability availability(const Endpoint& endpoint) = 0;
    /// Calls `done` with a recent availability: at once (queued) when the
    /// known one is fresh, else after a fresh look.
    virtual void checkAvailability(const Endpoint& endpoint,
                                   std::function<void(Availability)> done) = 0;

    /// Runs a session: sends the instructions, tools, schema, temperature and
    /// prompt, answers the model's tool calls and calls `done` once with the
    /// generated object or an error. The whole session, from this call on
    /// (a look at the server included), has a deadline; when it passes,
    /// `done` gets a timed-out error. Gives a token for `cancel`.
    virtual int respond(const Endpoint& endpoint, const Session& session, Done done) = 0;
    /// Stops a session; its `done` is not called.
    virtual void cancel(int token) = 0;

    /// Calls `changed` on the main thread after the availability at any
    /// endpoint changed. Gives a token for `removeAvailabilityObserver`.
    virtual int observeAvailability(std::function<void()> changed) = 0;
    virtual void removeAvailabilityObserver(int token) = 0;
};

} // namespace velmora
