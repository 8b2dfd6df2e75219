#pragma once

#include "core/summon/Shortcut.h"

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace velmora {

/// The editor's hot-key field: the workspace's shortcut as this desktop
/// writes it (or the placeholder), and a button that clears it. Recording a
/// new shortcut belongs to the shared shortcut recorder, which takes this
/// field's place once it exists; until then a shortcut is set in Settings.
class ShortcutField : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutField(QString placeholder, QWidget* parent = nullptr);

    const std::optional<Shortcut>& shortcut() const { return shortcut_; }
    /// Shows `shortcut` without announcing it.
    void setShortcut(const std::optional<Shortcut>& shortcut);
    QString text() const;

signals:
    /// The user changed the shortcut (none: cleared).
    void edited(const std::optional<Shortcut>& shortcut);

private:
    QString placeholder_;
    std::optional<Shortcut> shortcut_;
    QLabel* label_ = nullptr;
    QToolButton* clear_ = nullptr;
};

} // namespace velmora
