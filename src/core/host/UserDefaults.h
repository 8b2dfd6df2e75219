#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace velmora {

/// The user's defaults database: small values kept under string keys that
/// survive a restart.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    /// The value stored under `key`; an invalid QVariant when there is none.
    virtual QVariant value(const QString& key) const = 0;
    /// Stores `value` under `key`, replacing what was there.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    /// Removes `key`; nothing happens when it is absent.
    virtual void remove(const QString& key) = 0;

    /// The value under `key` when it is a data value (bytes); none otherwise.
    std::optional<QByteArray> data(const QString& key) const;
};

} // namespace velmora
