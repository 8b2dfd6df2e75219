#pragma once

#include "core/summon/Shortcut.h"
#include "ui/SecondaryButton.h"

#include <functional>
#include <optional>

class QKeyEvent;

namespace velmora {

/// The control that sets a global hot key: it shows the current shortcut
/// and, after a click, records the next key combination pressed. While it
/// listens every global hot key is suspended, so pressing one records it;
/// afterwards the hot keys are registered again. A combination another
/// program holds is shown as in use. It has the look of every secondary
/// button.
class ShortcutRecorder : public SecondaryButton {
    Q_OBJECT
public:
    using Getter = std::function<std::optional<Shortcut>()>;
    using Setter = std::function<void(const std::optional<Shortcut>&)>;

    ShortcutRecorder(Getter get, Setter set, QString placeholder, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool recording() const { return recording_; }
    /// Begins and ends listening (a click does the one that applies).
    void start();
    void stop();
    /// Updates the label from the binding (after it changed elsewhere).
    void refresh();

    /// The key code and flags of a Qt key event in the form `Shortcut`
    /// records: Super is Command, Alt is Option. Nothing for keys the app
    /// cannot register.
    static std::optional<Shortcut> shortcutFor(const QKeyEvent& event);
    /// The virtual key code of a Qt key, or none.
    static std::optional<std::uint32_t> keyCodeFor(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void recordKey(const QKeyEvent& event);

    Getter get_;
    Setter set_;
    QString placeholder_;
    bool recording_ = false;
    bool monitoring_ = false;
};

} // namespace velmora
