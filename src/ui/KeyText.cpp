/*
 * Gives a hot key's text exactly as the shortcut's `display()` returns it.
 */
#include "ui/KeyText.h"

namespace velmora::KeyText {

QString of(const Shortcut& shortcut) {
    return shortcut.display();
}

} // namespace velmora::KeyText
