#pragma once

#include <QAbstractButton>
#include <QString>

namespace velmora {

class PressStyle;

/// One emoji cell: the emoji in a 44-point square.
class EmojiCell : public QAbstractButton {
    Q_OBJECT
public:
    EmojiCell(const QString& emoji, const QString& name, QWidget* parent = nullptr);
    const QString& emoji() const { return emoji_; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString emoji_;
    PressStyle* press_;
};

} // namespace velmora
