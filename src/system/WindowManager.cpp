/*
 * Records which window identities count as open, with their titles, in one map kept for the whole
 * process; the content callback is never called. show() and close() also note each call with
 * ServiceCalls, even when the map stays unchanged.
 */
#include "system/WindowManager.h"

#include "app/SelfTest.h"
#include "system/ServiceCalls.h"

#include <QHash>

namespace velmora::WindowManager {

namespace {
QHash<int, QString>& open() {
    static QHash<int, QString> windows;
    return windows;
}
// Indexed by the numeric value of ID, so order and count must match the enum and the loop in
// fromRawValue().
const char* const kNames[] = {"welcome", "settings", "workspaces", "uninstall", "timeMachine"};
} // namespace

QString rawValue(ID id) {
    return QString::fromLatin1(kNames[int(id)]);
}

std::optional<ID> fromRawValue(const QString& text) {
    for (int i = 0; i < 5; ++i)
        if (text == QLatin1String(kNames[i]))
            return ID(i);
    return std::nullopt;
}

void show(ID id, const QString& title, bool, bool, const std::function<QWidget*()>&) {
    ServiceCalls::note(QStringLiteral("WindowManager.show.") + rawValue(id));
    if (SelfTest::headless || open().contains(int(id)))
        return;
    open().insert(int(id), title);
}

void close(ID id) {
    ServiceCalls::note(QStringLiteral("WindowManager.close.") + rawValue(id));
    open().remove(int(id));
}

bool isOpen(ID id) {
    return open().contains(int(id));
}

QString title(ID id) {
    return open().value(int(id));
}

} // namespace velmora::WindowManager
