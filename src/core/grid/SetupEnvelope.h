#pragma once

#include "core/grid/BoardStore.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace velmora {

/// The setup file that sync keeps in the synced folder ("setup.velmora"): a
/// setup backup with the computer that wrote it and when. Opened from
/// outside, it imports as a setup file too.
struct SetupEnvelope {
    BoardStore::Backup backup;
    /// The name of the computer that wrote the file, as the toast shows it.
    QString device;
    /// When the file was written.
    QDateTime saved;
    /// The writing installation's identifier, which tells two computers
    /// with the same name apart; none in a file whose writer added none.
    std::optional<QString> installID;

    bool operator==(const SetupEnvelope&) const = default;

    /// The key of the backup in the file's object.
    static const QString& backupKey();
    /// "backup", "device", "saved" (seconds since 2001) and "installID".
    QJsonValue toJson() const;
    /// "backup", "device" and "saved" are required, "installID" is not;
    /// other keys are ignored.
    static std::optional<SetupEnvelope> fromJson(const QJsonValue& json, QString* error = nullptr);
};

} // namespace velmora
