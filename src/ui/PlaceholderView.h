#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

namespace velmora {

/// The body of a window whose real content is not available yet: a symbol,
/// a heading and a note, centred. It asks for `size` (as its fitting size,
/// and also as its minimum when `minimum` is true, for resizable windows).
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    PlaceholderView(QString symbol, QString heading, QString note, QSize size, bool minimum,
                    QWidget* parent = nullptr);

    QSize sizeHint() const override { return size_; }
    QString heading() const { return heading_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString heading_;
    QString note_;
    QSize size_;
};

} // namespace velmora
