#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

class X11Desktop;

/// The icon theme the user chose in the desktop's settings.
namespace IconThemeSetting {

/// The theme this desktop's settings name, the first answer of: the
/// "Net/IconThemeName" that the running settings daemon publishes over
/// XSETTINGS (on `desktop`, when given); on KDE the "Theme" of kdeglobals'
/// "Icons" group; GNOME's "icon-theme" key (org.gnome.desktop.interface),
/// when its schema is installed; kdeglobals elsewhere. Empty when none
/// names a theme.
QString current(const X11Desktop* desktop);

/// The "Net/IconThemeName" string of XSETTINGS data (the value of the
/// _XSETTINGS_SETTINGS property, in either byte order); empty when the data
/// holds none or is damaged.
QString fromXSettings(const QByteArray& data);

/// The "Theme" key of the "Icons" group of the first kdeglobals file of
/// $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS that sets it; empty when none does.
QString fromKdeGlobals();

/// GNOME's "icon-theme" key; empty when its schema is not installed. A
/// `schemaFolder` (compiled schemas) stands in for the installed ones and
/// reads the schema's default, for tests.
QString fromGnome(const QString& schemaFolder = {});

} // namespace IconThemeSetting

} // namespace velmora
