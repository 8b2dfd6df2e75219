#pragma once

#include <QCheckBox>

namespace velmora {

/// The check box of every window: a rounded square edged in a readable
/// shade of the text colour, whatever the style and appearance draw boxes
/// with, filled with the accent and a white tick when checked; the label
/// after it. Disabled, the whole fades and the box still shows.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text = {}, QWidget* parent = nullptr);

    static constexpr int kBox = 16;
    static constexpr int kGap = 8;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace velmora
