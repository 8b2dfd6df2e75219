/*
 * Asks several desktop settings in turn for the name of the icon theme and returns the first
 * usable one. current() fixes the order; an empty string from a source means it has no answer and
 * moves the search on. All the sources pass their value through themeName(), so a value that
 * cannot be a single folder name counts as no answer too. XSETTINGS bytes are parsed here by hand,
 * kdeglobals goes through QSettings, and GNOME's key goes through GIO, whose references must be
 * released explicitly.
 */
#include "platform/local/IconThemeSetting.h"

#include "core/base/FileIO.h"
#include "platform/local/X11Desktop.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include <optional>

namespace velmora::IconThemeSetting {

namespace {

/// A theme name from a setting: one folder name, never a path.
QString themeName(const QString& value) {
    // " Adwaita " becomes "Adwaita", while "a/b" becomes empty.
    const QString name = value.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".") ||
        name == QStringLiteral(".."))
        return {};
    return name;
}

/// Reads XSETTINGS data: a byte-order byte, 3 unused, the serial, the
/// number of settings, then each setting: type, 1 unused, the name's length
/// (16 bits), the name padded to 4 bytes, its serial, and its value (an
/// integer; a length and a string padded to 4; or 4 16-bit colour parts).
class XSettingsReader {
public:
    explicit XSettingsReader(const QByteArray& data) : data_(data) {}

    // Walks the settings once from the current position and does not rewind, so one reader serves
    // one search. Data that ends early gives no answer.
    std::optional<QString> find(const QByteArray& wanted) {
        const auto order = byte();
        if (!order || (*order != 0 && *order != 1) || !skip(3))
            return std::nullopt;
        // Must be set before the first number wider than a byte is read. The order byte itself
        // reads the same either way.
        big_ = *order == 1;
        const auto serial = card32();
        const auto count = card32();
        if (!serial || !count)
            return std::nullopt;
        // The count comes from the data and may be far too large; the loop then ends at the first
        // read past the end.
        for (quint32 i = 0; i < *count; ++i) {
            const auto type = byte();
            if (!type || !skip(1))
                return std::nullopt;
            const auto nameLength = card16();
            if (!nameLength)
                return std::nullopt;
            const auto name = take(*nameLength);
            // "Net/IconThemeName" has 17 bytes, so 3 bytes of padding follow before the serial.
            // The serial is read only to step over it.
            if (!name || !skip(padding(*nameLength)) || !card32())
                return std::nullopt;
            switch (*type) {
            case 0: // integer
                if (!card32())
                    return std::nullopt;
                break;
            case 1: { // string
                const auto length = card32();
                if (!length)
                    return std::nullopt;
                const auto text = take(*length);
                if (!text || !skip(padding(*length)))
                    return std::nullopt;
                // Compared only for strings: a setting of the wanted name but another type is
                // passed over.
                if (*name == wanted)
                    return QString::fromUtf8(*text);
                break;
            }
            case 2: // colour
                if (!skip(8))
                    return std::nullopt;
                break;
            default:
                // The length of an unknown type is unknown, so the start of the next setting
                // cannot be found.
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

private:
    // The outer remainder turns 4 into 0: a length of 17 needs 3 bytes, a length of 8 none.
    static qsizetype padding(quint32 length) { return qsizetype((4 - length % 4) % 4); }
    bool skip(qsizetype n) {
        // Compared with what is left rather than added to at_, so that a huge length cannot
        // overflow. at_ stays within the data at all times.
        if (n < 0 || n > data_.size() - at_)
            return false;
        at_ += n;
        return true;
    }
    std::optional<QByteArray> take(quint32 n) {
        // Both sides are widened to 64 bits because a length read from the data can be as large as
        // 32 unsigned bits allow.
        if (qint64(n) > qint64(data_.size() - at_))
            return std::nullopt;
        const QByteArray out = data_.mid(at_, qsizetype(n));
        at_ += qsizetype(n);
        return out;
    }
    std::optional<quint32> number(int bytes) {
        const auto raw = take(quint32(bytes));
        if (!raw)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Takes the most significant byte first in either order: bytes 01 02 give 258 when
            // big_ is set and 513 when not. The cast to quint8 keeps bytes above 127 from turning
            // negative.
            const quint32 part = quint8(raw->at(big_ ? i : bytes - 1 - i));
            value = (value << 8) | part;
        }
        return value;
    }
    std::optional<quint8> byte() {
        const auto n = number(1);
        return n ? std::optional<quint8>(quint8(*n)) : std::nullopt;
    }
    std::optional<quint32> card16() { return number(2); }
    std::optional<quint32> card32() { return number(4); }

    // A reference, not a copy: the array must outlive the reader.
    const QByteArray& data_;
    qsizetype at_ = 0;
    bool big_ = false;
};

// The variable is a list separated by colons, so each entry is compared as a whole and without
// regard to case.
bool onKde() {
    for (const QByteArray& name : qgetenv("XDG_CURRENT_DESKTOP").split(':'))
        if (name.compare("KDE", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString fromXSettings(const QByteArray& data) {
    return themeName(XSettingsReader(data).find("Net/IconThemeName").value_or(QString()));
}

QString fromKdeGlobals() {
    QStringList folders;
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to ~/.config. Relative entries of the directory
    // list below are dropped instead.
    folders.append(QDir::isAbsolutePath(configHome)
                       ? configHome
                       : QDir::homePath() + QStringLiteral("/.config"));
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    for (const QString& folder : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/kdeglobals");
        // Small and regular only: any program may write this file.
        if (!FileIO::read(path, 1024 * 1024))
            continue;
        QSettings file(path, QSettings::IniFormat);
        // A file whose theme is missing or unusable does not end the search; the next folder is
        // tried.
        if (const QString name = themeName(file.value(QStringLiteral("Icons/Theme")).toString());
            !name.isEmpty())
            return name;
    }
    return {};
}

QString fromGnome(const QString& schemaFolder) {
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    constexpr const char* kKey = "icon-theme";
    GSettingsSchemaSource* source = nullptr;
    if (schemaFolder.isEmpty()) {
        source = g_settings_schema_source_get_default();
        // The default source is borrowed, while the one made from a directory is owned. Taking a
        // reference here lets both branches share the single unref below.
        if (source)
            g_settings_schema_source_ref(source);
    } else {
        source = g_settings_schema_source_new_from_directory(
            QFile::encodeName(schemaFolder).constData(), nullptr, FALSE, nullptr);
    }
    if (!source)
        return {};
    // g_settings_new aborts the process for a schema that is not installed:
    // look the schema and its key up first.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    // The schema found holds its own reference, so the source can go before the schema is used.
    g_settings_schema_source_unref(source);
    if (!schema)
        return {};
    QString name;
    if (g_settings_schema_has_key(schema, kKey)) {
        // An empty memory backend has no stored values, so the schema's default is read and the
        // user's own setting stays out of it. A null backend means the normal one.
        GSettingsBackend* backend =
            schemaFolder.isEmpty() ? nullptr : g_memory_settings_backend_new();
        GSettings* settings = g_settings_new_full(schema, backend, nullptr);
        gchar* value = g_settings_get_string(settings, kKey);
        name = themeName(QString::fromUtf8(value));
        // The string belongs to the caller; `name` already holds its own copy.
        g_free(value);
        g_object_unref(settings);
        if (backend)
            g_object_unref(backend);
    }
    g_settings_schema_unref(schema);
    return name;
}

QString current(const X11Desktop* desktop) {
    if (desktop)
        if (const auto data = desktop->xsettings())
            if (const QString name = fromXSettings(*data); !name.isEmpty())
                return name;
    // Asked before GNOME's key because that key has a default in its schema: where the schema is
    // installed, it can answer although the user never chose a theme there, and would hide the KDE
    // choice.
    if (onKde())
        if (const QString name = fromKdeGlobals(); !name.isEmpty())
            return name;
    if (const QString name = fromGnome(); !name.isEmpty())
        return name;
    return fromKdeGlobals();
}

} // namespace velmora::IconThemeSetting
