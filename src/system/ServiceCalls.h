#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The calls received by the services that are still minimal stand-ins
/// (launcher, triggers, habits, sync, ...), in the order they came. Lets the
/// app model's wiring be checked before the real services exist; each real
/// service stops recording here when it replaces its stand-in.
namespace ServiceCalls {

/// The recorded calls, such as "TriggerCenter.start".
QStringList& log();
inline void note(const QString& call) {
    log().append(call);
}
inline void clear() {
    log().clear();
}
/// How many times `call` was recorded.
inline qsizetype count(const QString& call) {
    return log().count(call);
}

} // namespace ServiceCalls
} // namespace velmora
