#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

/// A store write that failed. Thrown by the writers that report their
/// failures (the layout store and saved layouts); `message` says what
/// failed, fit to show to the user.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        /// The folder that holds the file could not be created.
        folder,
        /// The file could not be written.
        write,
        /// An existing file that does not decode could not be moved aside, so
        /// it was left in place and nothing was written.
        setAside,
    };

    StoreError(Kind kind, QString message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)) {}

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

} // namespace velmora
