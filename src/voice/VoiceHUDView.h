#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace velmora {

/// The content of the voice panel, drawn from the shared `VoiceCommander`
/// (`state` and `heard`) and redrawn whenever they change: a card 340
/// points wide, as tall as its content, centred in the view (360 x 72),
/// with the stage's symbol beside a title of up to two lines and, below it,
/// the text heard in quotation marks. Translucent over a compositor; with
/// `opaque` the card is filled solid (no compositor blends it).
class VoiceHUDView : public QWidget {
    Q_OBJECT
public:
    explicit VoiceHUDView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    /// The card's main text for the commander's state now.
    QString title() const;
    /// The title as laid out: its lines and the font size that made them
    /// fit (13, shrunk down to 85 % before the second line is cut).
    QStringList titleLines() const;
    double titlePixelSize() const;
    /// The card's rectangle inside the view.
    QRectF cardRect() const;

    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque);

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 72;
    static constexpr int kCardWidth = 340;
    static constexpr double kRadius = 22;

signals:
    /// The card's size changed (its content grew or shrank).
    void cardChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Layout {
        QStringList titleLines;
        double titleSize = 13;
        QString heardLine; ///< elided, with its quotation marks; empty for none
        double contentHeight = 0;
    };
    Layout layout() const;
    void stateChanged();
    void updateAnimation();

    bool opaque_ = false;
    QRectF lastCard_;
    /// Turns the progress indicator while starting and pulses the waveform
    /// while listening; runs only while the view is visible.
    QVariantAnimation* motion_;
};

} // namespace velmora
