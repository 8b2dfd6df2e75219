/*
 * Draws the launcher's search capsule and keeps its text field and buttons in step with
 * LauncherState. Typing and clicks write to the state, whose signals then lead back to
 * queryChanged or refreshLooks, so a query set from elsewhere takes the same path as a typed one.
 * refreshLooks sets symbols, tips and width, then calls layoutChildren, which places the children
 * around capsule(). The magnifying glass, the border and the hint label are painted in paintEvent
 * rather than being child widgets, so layoutChildren has to leave room for them.
 */
#include "launcher/grid/SearchBar.h"

#include "core/ask/AskQuery.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/TilePainter.h"
#include "launcher/search/FileSearch.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {
constexpr int kHeight = 36;
} // namespace

RoundButton::RoundButton(QString symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), color_(255, 255, 255, 204) {
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, so typing can go on in the search field.
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void RoundButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    update();
}

void RoundButton::setSymbolColor(const QColor& color) {
    color_ = color;
    update();
}

void RoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawEllipse(QRectF(rect()));
    Symbols::paint(p, QRectF(rect()), symbol_, color_, 16);
}

SearchBar::SearchBar(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    setFixedSize(kCapsuleWidth + 2 * kOutside, kHeight);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    // Keys the launcher does not use come here whatever has the focus.
    field_->setProperty("takesTyping", true);
    field_->setPlaceholderText(localized("Search apps"));
    field_->setAccessibleName(localized("Search apps"));
    QFont font = field_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    field_->setFont(font);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: white; border: none; "
                       "selection-background-color: rgba(255,255,255,0.3); }"));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    field_->setPalette(palette);

    clear_ = new RoundButton(QStringLiteral("xmark.circle.fill"), this);
    clear_->setObjectName(QStringLiteral("clearSearch"));
    clear_->setFixedSize(22, 22);
    clear_->setSymbolColor(QColor(255, 255, 255, 153));
    clear_->setAccessibleName(localized("Clear search"));
    ask_ = new RoundButton(QStringLiteral("sparkles"), this);
    ask_->setObjectName(QStringLiteral("ask"));
    ask_->setToolTip(localized("Ask velmora (type ? in the search)"));
    ask_->setAccessibleName(localized("Ask velmora"));
    windows_ = new RoundButton(QStringLiteral("macwindow.on.rectangle"), this);
    windows_->setObjectName(QStringLiteral("windowsSwitch"));

    // textEdited fires for the user's edits but not for setText, so the setText in queryChanged
    // does not come back here as a new query.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.setQuery(text); });
    connect(clear_, &QAbstractButton::clicked, this, [this] { state_.setQuery(QString()); });
    connect(windows_, &QAbstractButton::clicked, this,
            [this] { state_.setShowWindows(!state_.showWindows()); });
    connect(ask_, &QAbstractButton::clicked, this, [this] {
        // Works as a toggle: a query that parses as a question is cleared, and anything else is
        // replaced by "? ", which drops the text typed so far.
        state_.setQuery(AskQuery::parse(state_.query()) ? QString() : QStringLiteral("? "));
        field_->setFocus();
    });
    connect(&state_, &LauncherState::queryChanged, this, &SearchBar::queryChanged);
    const auto looks = [this] { refreshLooks(); };
    connect(&state_, &LauncherState::hintsModeChanged, this, looks);
    connect(&state_, &LauncherState::hintBufferChanged, this, looks);
    connect(&state_, &LauncherState::showWindowsChanged, this, looks);
    connect(&state_, &LauncherState::presentedChanged, this, [this] {
        if (state_.presented())
            field_->setFocus();
    });
    // The file search of the moment (tests and benchmarks replace it).
    connect(this, &SearchBar::fileQueryChanged, this,
            [](const QString& text) { FileSearch::shared().update(text); });
    // The connections above report later changes only, so the state as it is now is copied in by
    // hand.
    field_->setText(state_.query());
    layoutChildren();
    refreshLooks();
}

QRectF SearchBar::capsule() const {
    // At the normal width the widget is 280 + 2 * 46 = 372 wide and the capsule runs from x = 46
    // to 326; the margins on both sides hold the round buttons.
    return {double(kOutside), 0, double(width() - 2 * kOutside), kHeight};
}

bool SearchBar::showsHint() const {
    return state_.hintsMode();
}

QString SearchBar::hintText() const {
    return state_.hintBuffer().isEmpty() ? localized("Type a hint") : state_.hintBuffer();
}

void SearchBar::setIncreasedContrast(bool on) {
    contrast_ = on;
    update();
}

void SearchBar::queryChanged() {
    const QString& q = state_.query();
    // After the user's own typing the texts already match. Setting the text again would move the
    // cursor to the end, which would disturb an edit in the middle of the query.
    if (field_->text() != q)
        field_->setText(q);
    // Each query change puts the highlight back on index 0, and an empty query has none.
    state_.setHighlight(q.isEmpty() ? std::nullopt : std::optional<int>(0));
    emit fileQueryChanged(AskQuery::parse(q) ? QString() : q);
    refreshLooks();
}

void SearchBar::refreshLooks() {
    // The hint label takes the same place at the capsule's right end, so the clear button gives
    // way to it in hints mode.
    clear_->setVisible(!state_.hintsMode() && !state_.query().isEmpty());
    const bool windows = state_.showWindows();
    windows_->setSymbol(windows ? QStringLiteral("square.grid.3x3.fill")
                                : QStringLiteral("macwindow.on.rectangle"));
    const QString tip = windows ? localized("Show apps") : localized("Show open windows");
    windows_->setToolTip(tip);
    windows_->setAccessibleName(tip);
    const bool asking = AskQuery::parse(state_.query()).has_value();
    ask_->setSymbolColor(asking ? Brand::teal() : QColor(255, 255, 255, 204));
    // The layout around keeps the capsule centred as it widens.
    setFixedSize((asking ? kAskCapsuleWidth : kCapsuleWidth) + 2 * kOutside, kHeight);
    // Needed even though resizeEvent lays out too: when the width stays the same no resize
    // follows, yet the clear button or the hint text may have changed the room left for the field.
    layoutChildren();
    update();
}

void SearchBar::layoutChildren() {
    const QRectF cap = capsule();
    double trailing = 0;
    if (showsHint()) {
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        // The font and the padding of 14 must match the label drawn in paintEvent, or the field
        // would run under it; the 8 is the gap between them.
        trailing = QFontMetricsF(font).horizontalAdvance(hintText()) + 14 + 8;
    } else if (clear_->isVisibleTo(this)) {
        // isVisibleTo tells whether the button would show along with the bar, so its room is kept
        // even while the bar itself is still hidden.
        trailing = 22 + 8;
    }
    // An inset of 12, the glass of 16 and a gap of 8. With the capsule from 46 to 326 and the
    // clear button showing, the field starts at 82 and is 326 - 12 - 30 - 82 = 202 wide, ending 8
    // before the button at 292.
    const double left = cap.left() + 12 + 16 + 8;
    field_->setGeometry(
        QRectF(left, 7, cap.right() - 12 - trailing - left, kHeight - 14).toAlignedRect());
    clear_->move(int(cap.right() - 12 - 22), (kHeight - 22) / 2);
    // The buttons sit at the widget's outer ends: at x = 0 and, for the normal width, at 326 + 46
    // - 32 = 340. Each is 32 wide, which leaves 14 between it and the capsule.
    ask_->setGeometry(int(cap.left()) - kOutside, (kHeight - 32) / 2, 32, 32);
    windows_->setGeometry(int(cap.right()) + kOutside - 32, (kHeight - 32) / 2, 32, 32);
}

void SearchBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void SearchBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    field_->setFocus();
}

void SearchBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap = capsule();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawRoundedRect(cap, cap.height() / 2, cap.height() / 2);
    const double width = contrast_ ? 1.0 : 0.5;
    p.setPen(QPen(QColor(255, 255, 255, contrast_ ? 153 : 46), width));
    p.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the path, so the path moves in by that half
    // (0.25 or 0.5) to keep the border inside the capsule.
    const QRectF inner = cap.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    Symbols::paint(p, QRectF(cap.left() + 12, 0, 16, kHeight), QStringLiteral("magnifyingglass"),
                   QColor(255, 255, 255, 179), 16);
    if (showsHint()) {
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        const QString text = hintText();
        // Same measure as in layoutChildren; change the two together.
        const double w = QFontMetricsF(font).horizontalAdvance(text) + 14;
        const double h = QFontMetricsF(font).height() + 4;
        const QRectF box(cap.right() - 12 - w, (kHeight - h) / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(TilePainter::hintYellow());
        p.drawRoundedRect(box, h / 2, h / 2);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

} // namespace velmora
