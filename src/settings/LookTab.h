#pragma once

#include "settings/SettingsForm.h"

#include <optional>

namespace velmora {

class ModelCommands;

/// The Look tab: the grid's size, icons and labels, themes, the icon and
/// window style, the background, the grid's motion and the extras around it.
class LookTab : public SettingsForm {
    Q_OBJECT
public:
    LookTab(Settings& settings, ModelCommands& commands, QWidget* parent = nullptr);

    /// The icon sizes the slider offers: 48 to 140 in steps of 4.
    static QList<double> iconStops();
    /// What the picture row says: the picture's file name, or "No picture
    /// chosen".
    static QString pictureText(const std::optional<QString>& backdropImage);
};

} // namespace velmora
