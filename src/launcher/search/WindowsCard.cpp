/*
 * Builds a card once, from the data and the two callbacks given to its constructor, and has no way
 * to change it afterwards. The header button and the single fallback row call the same
 * bring-to-front function, while a window's row calls the raise function with its position in the
 * title list. Either function may be empty, in which case the click does nothing. The card paints
 * its own rounded background, and the header and rows lie on it as child widgets.
 */
#include "launcher/search/WindowsCard.h"

#include "launcher/search/WindowRow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

/// The card's header, one button: a click brings the app to the front.
class CardHeader : public QAbstractButton {
public:
    explicit CardHeader(QWidget* parent) : QAbstractButton(parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // The card installs the layout after constructing the button; until then the size is the
    // invalid QSize().
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Only the highlight is painted here. The icon, name and badge are child labels and draw
        // themselves on top.
        if (!underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(shape, QColor(255, 255, 255, 31));
    }
    bool event(QEvent* event) override {
        // The highlight depends on the pointer alone, so both crossings need a repaint. The event
        // then goes on to the button's own handling.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(event);
    }
};

} // namespace

WindowsCard::WindowsCard(const QPixmap& icon, const QString& name, bool hidden,
                         const QStringList& titles, bool trusted,
                         std::function<void()> bringToFront, std::function<void(int)> raise,
                         QWidget* parent)
    : QWidget(parent), name_(name), hidden_(hidden) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);

    header_ = new CardHeader(this);
    header_->setObjectName(QStringLiteral("cardHeader"));
    header_->setAccessibleName(name);
    header_->setToolTip(tr("Bring to front"));
    connect(header_, &QAbstractButton::clicked, this, [bringToFront] {
        if (bringToFront)
            bringToFront();
    });
    // The labels in this layout don't take mouse presses, so a click on the icon or the name
    // passes through to the button.
    auto* header = new QHBoxLayout(header_);
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 4);
    auto* iconLabel = new QLabel(header_);
    iconLabel->setFixedSize(28, 28);
    iconLabel->setScaledContents(true);
    iconLabel->setPixmap(icon);
    header->addWidget(iconLabel);
    auto* nameLabel = new QLabel(header_);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setText(name);
    nameLabel->setObjectName(QStringLiteral("cardName"));
    QFont headline = nameLabel->font();
    headline.setPixelSize(13);
    headline.setWeight(QFont::DemiBold);
    nameLabel->setFont(headline);
    nameLabel->setStyleSheet(QStringLiteral("color: white;"));
    // The name's own width is ignored, so a long name can't force the card wider than its column;
    // the stretch below gives it what the icon and badge leave over.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(nameLabel, 1);
    if (hidden) {
        auto* badge = new QLabel(tr("Hidden"), header_);
        badge->setObjectName(QStringLiteral("hiddenBadge"));
        QFont caption = badge->font();
        caption.setPixelSize(11);
        caption.setWeight(QFont::DemiBold);
        badge->setFont(caption);
        // The 4 covers the padding of 2 above and below the text, and half the height as radius
        // rounds the ends fully: a font 13 high gives 17 and a radius of 8.
        const int h = QFontMetrics(caption).height() + 4;
        badge->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); padding: 2px 7px; "
                                            "background: rgba(255,255,255,0.12); "
                                            "border-radius: %1px;")
                                 .arg(h / 2));
        header->addWidget(badge);
    }
    column->addWidget(header_);

    // No titles can mean no windows or no access to them; the row's text tells the two apart.
    // Either way the card ends up with at least one row.
    if (titles.isEmpty()) {
        auto* row = new WindowRow(trusted ? tr("Bring to front")
                                          : tr("Bring to front (this desktop doesn't let "
                                               "velmora list windows)"),
                                  QStringLiteral("arrow.up.forward.app"), this);
        connect(row, &QAbstractButton::clicked, this, [bringToFront] {
            if (bringToFront)
                bringToFront();
        });
        column->addWidget(row);
        rows_.append(row);
    }
    // The index must stay the position in the titles, since the raise function looks its window up
    // by it. An untitled window therefore gets a substitute text rather than being skipped.
    for (int i = 0; i < titles.size(); ++i) {
        auto* row = new WindowRow(titles[i].isEmpty() ? tr("Untitled window") : titles[i],
                                  QStringLiteral("macwindow"), this);
        connect(row, &QAbstractButton::clicked, this, [raise, i] {
            if (raise)
                raise(i);
        });
        column->addWidget(row);
        rows_.append(row);
    }
}

void WindowsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    // The launcher's dark material, so that white text reads over any
    // backdrop (a light window blurred behind the launcher), then the
    // light veil of the card.
    p.fillPath(shape, QColor(30, 30, 34, 215));
    p.fillPath(shape, QColor(255, 255, 255, 20));
    QPainterPath border;
    // A pen 1 wide straddles its path, so the path is moved in by half a point to keep the whole
    // stroke inside the card; the radius shrinks with it, from 16 to 15.5.
    border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawPath(border);
}

} // namespace velmora
