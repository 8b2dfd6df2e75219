/*
 * Plays event sounds through one libcanberra context, opened at the first sound and kept until
 * destruction. Failing to create or open it sets failed_, which silences every later call; a
 * single sound that fails does not.
 */
#include "platform/local/LocalSounds.h"

#include <QCoreApplication>
#include <QHash>

#include <canberra.h>

namespace velmora {

LocalSounds::~LocalSounds() {
    if (context_)
        ca_context_destroy(context_);
}

QString LocalSounds::eventId(const QString& name) {
    static const QHash<QString, QString> table{
        {QStringLiteral("Glass"), QStringLiteral("complete")},
    };
    return table.value(name, name);
}

bool LocalSounds::play(const QString& name) {
    const QByteArray event = eventId(name).toUtf8();
    if (event.isEmpty() || failed_)
        return false;
    if (!context_) {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            failed_ = true;
            return false;
        }
        const QByteArray app = QCoreApplication::applicationName().toUtf8();
        // Set before the context is opened, so that the sound server learns the application's name
        // on connecting.
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, app.constData(), nullptr);
        if (ca_context_open(context_) != CA_SUCCESS) {
            // No sound server: stay silent from now on rather than trying
            // again at every sound.
            ca_context_destroy(context_);
            context_ = nullptr;
            failed_ = true;
            return false;
        }
    }
    // The call returns without waiting for the sound to end, so true means the request was
    // accepted. The nullptr ends the property list.
    return ca_context_play(context_, 0, CA_PROP_EVENT_ID, event.constData(),
                           CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr) == CA_SUCCESS;
}

} // namespace velmora
