#pragma once

#include <QPushButton>

namespace velmora {

class BrandButton;

/// The button of every secondary action in every window, beside the
/// primary `BrandButton`: a capsule of the same shape, filled with the text
/// colour at a low opacity and edged with a thin line of it, the text (and
/// an icon before it) 12 pixels from either end. A button with a menu shows
/// a chevron after its text and opens the menu on a press. It takes its
/// colours from its palette, so it reads in the light and the dark
/// appearance and on the launcher's glass alike. A checkable button shows
/// its checked state in the accent colour.
class SecondaryButton : public QPushButton {
    Q_OBJECT
public:
    enum class Role {
        plain,
        /// An action that deletes: the text in the readable red.
        destructive,
        /// The main action of a window that deletes: white on a red capsule.
        prominentDestructive,
    };

    explicit SecondaryButton(const QString& text = {}, QWidget* parent = nullptr);

    /// Space between the text (or icon) and either end of the capsule.
    static constexpr int kPadX = 12;
    /// The same for a compact button, one of a row of many (week days).
    static constexpr int kCompactPadX = 8;
    /// The least height, that of a line edit or a pop-up beside it.
    static constexpr int kMinHeight = 28;

    void setRole(Role role);
    Role role() const { return role_; }
    /// Less room at the ends: `kCompactPadX` instead of `kPadX`.
    void setCompact(bool compact);
    /// For a row that also holds `brand`: as high as its capsule.
    void matchHeight(const BrandButton& brand);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    /// The width of what lies between the two paddings.
    int contentWidth() const;

    static constexpr int kIconGap = 6;
    static constexpr int kChevronGap = 8;
    static constexpr int kChevronWidth = 8;

    /// The room at either end now.
    int padX() const { return compact_ ? kCompactPadX : kPadX; }

    Role role_ = Role::plain;
    bool compact_ = false;
};

} // namespace velmora
