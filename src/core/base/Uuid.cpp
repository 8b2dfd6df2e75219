/*
 * Turns UUIDs into upper-case text and back, and makes new ones.
 */
#include "core/base/Uuid.h"

namespace velmora {

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text) {
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // `fromString` also gives the null UUID for unreadable text, so only the spelled-out null
    // passes.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QUuid newUuid() {
    return QUuid::createUuid();
}

} // namespace velmora
