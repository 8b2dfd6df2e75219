#include "platform/local/GioMotionPreference.h"

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace velmora {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

} // namespace

GioMotionPreference::GioMotionPreference() {
    // g_settings_new aborts the process for a schema that is not installed:
    // look the schema and its key up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema)
        return;
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return;
    settings_ = g_settings_new(kSchema);
    handler_ =
        g_signal_connect(settings_, "changed::enable-animations", G_CALLBACK(onChanged), this);
    reduce_ = !g_settings_get_boolean(settings_, kKey);
}

GioMotionPreference::~GioMotionPreference() {
    if (!settings_)
        return;
    g_signal_handler_disconnect(settings_, handler_);
    g_object_unref(settings_);
}

int GioMotionPreference::observeMotion(std::function<void()> changed) {
    return observers_.add(std::move(changed));
}

void GioMotionPreference::removeMotionObserver(int token) {
    observers_.remove(token);
}

void GioMotionPreference::onChanged(GSettings*, const char*, void* self) {
    static_cast<GioMotionPreference*>(self)->reread();
}

void GioMotionPreference::reread() {
    const bool reduce = !g_settings_get_boolean(settings_, kKey);
    if (reduce == reduce_)
        return;
    reduce_ = reduce;
    observers_.notify();
}

} // namespace velmora
