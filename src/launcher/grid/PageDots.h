#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace velmora {

class LauncherState;

/// One dot of the page indicator: a button whose click area is the dot's
/// 7 × 7 square grown by 8 on every side, split half-way where two such
/// areas overlap, so a click between two dots reaches the nearer one.
/// Accessibility reads it as "Page i of n", a button, selected on the
/// current page; its press action shows that page.
class PageDot : public QAbstractButton {
    Q_OBJECT
public:
    PageDot(LauncherState& state, int page, QWidget* parent);
    int page() const { return page_; }
    /// The page is the one shown now.
    bool current() const;
    /// The dot's circle in the button's coordinates.
    QRectF dotRect() const;
    /// The circle's centre, in the button's coordinates, and its diameter.
    void setCircle(double centre, double diameter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LauncherState& state_;
    int page_;
    double centre_ = 0;
    double diameter_ = 7;
};

/// The page indicator under the grid: one dot per page, 7 wide and 9 apart,
/// the current page's white at 0.95, the others white at 0.35; a click on a
/// dot shows its page. Where that row is wider than the widget (thousands of
/// apps make hundreds of pages), the dots and their gaps shrink alike until
/// every one fits: the current page's dot stays in sight.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(LauncherState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    /// The dot of page `page`, in widget coordinates.
    QRectF dotRect(int page) const;
    /// The dots' diameter: 7, or less where they would not fit.
    double diameter() const;
    /// Rebuilds the dots when the page count changed, repaints otherwise.
    void refresh();
    const QList<PageDot*>& dots() const { return dots_; }

    static constexpr double kDot = 7;
    static constexpr double kGap = 9;
    static constexpr double kReach = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDots();
    /// From one dot's left edge to the next one's: 16, or less where the
    /// dots would not fit.
    double pitch() const;

    LauncherState& state_;
    QList<PageDot*> dots_;
};

} // namespace velmora
