#pragma once

#include <QWidget>

namespace velmora {

class LauncherState;

/// The launcher's window: frameless, translucent, above other windows,
/// hosting one content widget that fills it. The content never resizes the
/// window; the controller places it.
class LauncherPanel : public QWidget {
    Q_OBJECT
public:
    explicit LauncherPanel(QWidget* parent = nullptr);

    /// Puts `content` in the panel, filling it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    /// The stand-in content until the grid's root view is hosted: the dimmed
    /// backdrop and a line that names what would be shown.
    static QWidget* makePlaceholder(LauncherState& state, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

} // namespace velmora
