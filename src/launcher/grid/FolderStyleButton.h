#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace velmora {

/// The footer's "Folder style" button: a palette symbol and the text in
/// white, without a border. A click asks for the folder style menu.
class FolderStyleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FolderStyleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
