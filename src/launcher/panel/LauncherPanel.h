#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace velmora {

class LauncherState;

/// The launcher's window: frameless, above other windows, hosting one
/// content widget that fills it. The content never resizes the window; the
/// controller places it. Translucent where a compositing manager blends it
/// with what lies behind; without one the window system would only drop
/// the pixels' alpha, so the window is opaque, its content painted over
/// black (which is what a translucent window shows there), and neither the
/// toolkit nor the display server clears or converts its pixels.
class LauncherPanel : public QWidget {
    Q_OBJECT
public:
    explicit LauncherPanel(bool translucent = true, QWidget* parent = nullptr);
    bool translucent() const { return testAttribute(Qt::WA_TranslucentBackground); }

    /// Puts `content` in the panel, filling it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    /// The stand-in content until the grid's root view is hosted: the dimmed
    /// backdrop and a line that names what would be shown.
    static QWidget* makePlaceholder(LauncherState& state, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_ = nullptr;
    /// The window system's window whose events the panel watches.
    QPointer<QWindow> watched_;
    /// The window's last event was an exposure: its pixels are painted and
    /// sent.
    bool exposed_ = false;
};

} // namespace velmora
