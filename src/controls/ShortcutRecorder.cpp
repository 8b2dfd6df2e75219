/*
 * Lets the user set one shortcut by clicking a button and pressing keys. A click switches between
 * start and stop. While recording, a filter on the whole application hands key presses to
 * recordKey, which stores, clears, cancels or waits, and refresh draws the label from the getter.
 * The global hot keys are suspended from start until stop, and stop registers their table again,
 * so a new value has to be stored before stop is called.
 */
#include "controls/ShortcutRecorder.h"

#include "app/Hotkeys.h"
#include "system/HotkeyCenter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>

#include <map>

namespace velmora {

// Both callbacks may be empty: refresh then shows the placeholder, and recordKey ends the
// recording without storing anything.
ShortcutRecorder::ShortcutRecorder(Getter get, Setter set, QString placeholder, QWidget* parent)
    : SecondaryButton(QString(), parent), get_(std::move(get)), set_(std::move(set)),
      placeholder_(std::move(placeholder)) {
    setMinimumWidth(120);
    setAccessibleDescription(QStringLiteral("Click, then press the keys for the shortcut"));
    setToolTip(accessibleDescription());
    connect(this, &QPushButton::clicked, this, [this] {
        if (recording_)
            stop();
        else
            start();
    });
    // Whether a combination is refused can change without a click here, so the label is worked out
    // again on each such signal.
    connect(&HotkeyCenter::shared(), &HotkeyCenter::refusedChanged, this,
            &ShortcutRecorder::refresh);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    if (monitoring_)
        qApp->removeEventFilter(this);
}

// Three states are tried in order: the recording prompt, the placeholder when there is no shortcut
// or its text is empty, then the shortcut itself. Each branch sets the font as well, because the
// label may still carry the fixed-width one from an earlier state.
void ShortcutRecorder::refresh() {
    if (recording_) {
        setText(QStringLiteral("Press a shortcut…"));
        setFont(QFont());
        return;
    }
    const std::optional<Shortcut> shortcut = get_ ? get_() : std::nullopt;
    const QString shown = shortcut ? shortcut->display() : QString();
    if (shown.isEmpty()) {
        setText(placeholder_);
        setFont(QFont());
        return;
    }
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Reading the optional is valid here: a non-empty text can only have come from a shortcut that
    // is set.
    setText(HotkeyCenter::shared().isRefused(*shortcut)
                ? shown + QStringLiteral(" — ") + HotkeyCenter::refusedText()
                : shown);
}

// Calling this while already recording changes nothing, since the filter is guarded by its own
// flag. The recording flag is set before refresh, which reads it to choose the prompt.
void ShortcutRecorder::start() {
    recording_ = true;
    HotkeyCenter::shared().setSuspended(true);
    if (!monitoring_) {
        // Installed on the application rather than on the button, so a key press is caught
        // whichever widget of the program has the focus.
        qApp->installEventFilter(this);
        monitoring_ = true;
    }
    refresh();
}

// May be called when nothing is being recorded, as hideEvent does: both blocks are then skipped
// and only the label is redrawn.
void ShortcutRecorder::stop() {
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
    if (recording_) {
        // Cleared before the hot keys are registered, so a refusedChanged that arrives during
        // registration redraws the shortcut and not the prompt.
        recording_ = false;
        // The hot keys' table, with what was just recorded, is registered
        // once; the table from before the recording is not put back first.
        HotkeyCenter::shared().setSuspended(false, false);
        Hotkeys::shared().registerShortcuts();
    }
    recording_ = false;
    refresh();
}

// A recorder that is no longer visible must not go on listening: the filter would keep swallowing
// key presses and the global hot keys would stay suspended.
void ShortcutRecorder::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    stop();
}

// Returning true ends the event's delivery. Only shortcut overrides and key presses are taken, so
// mouse clicks still reach the button and can end the recording.
bool ShortcutRecorder::eventFilter(QObject*, QEvent* event) {
    if (!recording_)
        return false;
    // Qt sends this before the key press to ask whether a widget wants the key for itself.
    // Accepting it makes Qt deliver an ordinary KeyPress next, which is the one recorded below.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no menu or window shortcut fires while recording
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The filter sees an event once per object it travels through: act on
    // the first (the window) and swallow, so nothing reaches a text field.
    recordKey(*key);
    return true;
}

// Backspace, Delete and Escape are handled before the lookup and whatever modifiers are held, so
// they act as commands and cannot be part of a recorded shortcut.
void ShortcutRecorder::recordKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // The setter runs before stop, because stop registers the hot keys again and redraws the
        // label from the getter; both should find the new value.
        if (set_)
            set_(std::nullopt);
        stop();
        return;
    case Qt::Key_Escape:
        stop();
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
        return; // a modifier alone is the start of a combination
    default:
        break;
    }
    if (const std::optional<Shortcut> shortcut = shortcutFor(event)) {
        if (set_)
            set_(*shortcut);
        stop();
    } else {
        // The recording goes on after the beep, so another combination can be tried without a
        // second click.
        QApplication::beep();
    }
}

// The codes follow no order that could be computed from the Qt values (6 is 22 but 5 is 23), hence
// a table, built once on the first call. Return and the keypad's Enter are separate keys with
// separate codes, 36 and 76. A key without an entry gives none and so cannot be recorded.
std::optional<std::uint32_t> ShortcutRecorder::keyCodeFor(int qtKey) {
    static const std::map<int, std::uint32_t> table{
        {Qt::Key_A, 0},        {Qt::Key_S, 1},          {Qt::Key_D, 2},
        {Qt::Key_F, 3},        {Qt::Key_H, 4},          {Qt::Key_G, 5},
        {Qt::Key_Z, 6},        {Qt::Key_X, 7},          {Qt::Key_C, 8},
        {Qt::Key_V, 9},        {Qt::Key_B, 11},         {Qt::Key_Q, 12},
        {Qt::Key_W, 13},       {Qt::Key_E, 14},         {Qt::Key_R, 15},
        {Qt::Key_Y, 16},       {Qt::Key_T, 17},         {Qt::Key_1, 18},
        {Qt::Key_2, 19},       {Qt::Key_3, 20},         {Qt::Key_4, 21},
        {Qt::Key_6, 22},       {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
        {Qt::Key_9, 25},       {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
        {Qt::Key_8, 28},       {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
        {Qt::Key_O, 31},       {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
        {Qt::Key_I, 34},       {Qt::Key_P, 35},         {Qt::Key_Return, 36},
        {Qt::Key_L, 37},       {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
        {Qt::Key_K, 40},       {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
        {Qt::Key_Comma, 43},   {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
        {Qt::Key_M, 46},       {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
        {Qt::Key_Space, 49},   {Qt::Key_QuoteLeft, 50}, {Qt::Key_Enter, 76},
        {Qt::Key_Insert, 114}, {Qt::Key_Home, 115},     {Qt::Key_PageUp, 116},
        {Qt::Key_End, 119},    {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
        {Qt::Key_Right, 124},  {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
        {Qt::Key_F1, 122},     {Qt::Key_F2, 120},       {Qt::Key_F3, 99},
        {Qt::Key_F4, 118},     {Qt::Key_F5, 96},        {Qt::Key_F6, 97},
        {Qt::Key_F7, 98},      {Qt::Key_F8, 100},       {Qt::Key_F9, 101},
        {Qt::Key_F10, 109},    {Qt::Key_F11, 103},      {Qt::Key_F12, 111},
        {Qt::Key_F13, 105},    {Qt::Key_F14, 107},      {Qt::Key_F15, 113},
        {Qt::Key_F16, 106},    {Qt::Key_F17, 64},       {Qt::Key_F18, 79},
        {Qt::Key_F19, 80},     {Qt::Key_LaunchB, 131},
    };
    const auto it = table.find(qtKey);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

// Super+Control+K, for example, becomes code 40 with the Control and Command flags and the
// characters "k".
std::optional<Shortcut> ShortcutRecorder::shortcutFor(const QKeyEvent& event) {
    const std::optional<std::uint32_t> code = keyCodeFor(event.key());
    if (!code)
        return std::nullopt;
    const Qt::KeyboardModifiers mods = event.modifiers();
    std::uint64_t flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (mods & Qt::ControlModifier)
        flags |= ModifierFlag::Control;
    if (mods & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    if (mods & Qt::MetaModifier)
        flags |= ModifierFlag::Command;
    // The characters without modifiers: printable keys from their code.
    QString characters;
    const int key = event.key();
    // In this range Qt's key values equal the ASCII characters, with letters in upper case: Key_K
    // is 0x4b, "K", lowered to "k". Arrows and function keys lie far above it and leave the text
    // empty.
    if (key >= 0x20 && key <= 0x7e)
        characters = QString(QChar(key)).toLower();
    return Shortcut::fromEvent(*code, flags, characters);
}

} // namespace velmora
