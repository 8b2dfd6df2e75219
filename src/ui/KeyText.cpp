#include "ui/KeyText.h"

namespace velmora::KeyText {

QString of(const Shortcut& shortcut) {
    if (shortcut.disabled)
        return {};
    QString text;
    if (shortcut.modifiers & Shortcut::Control)
        text += QStringLiteral("Ctrl+");
    if (shortcut.modifiers & Shortcut::Option)
        text += QStringLiteral("Alt+");
    if (shortcut.modifiers & Shortcut::Shift)
        text += QStringLiteral("Shift+");
    if (shortcut.modifiers & Shortcut::Command)
        text += QStringLiteral("Super+");
    return text + shortcut.key;
}

} // namespace velmora::KeyText
