#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

/// The standard 36-character form in upper case, without braces.
QString uuidText(const QUuid& id);

/// Parses the 36-character form in either letter case; nothing else is a UUID.
std::optional<QUuid> parseUuid(const QString& text);

/// A fresh random UUID.
QUuid newUuid();

} // namespace velmora
