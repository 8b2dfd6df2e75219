/*
 * Shows a short tour one live step at a time, above a footer with the step dots and the two
 * buttons. Each change of step goes through `showStep`, which ends a change still under way, keeps
 * a picture of the old step, deletes it, builds the new one and starts a clock whose ticks reach
 * `poseChange`. That one function poses the new step, the old picture and the dots from the same
 * time, and cleans up once the time has run out. The first step has a clock of its own for its
 * illustration and words. Choices made in the later steps go into the shared grid and settings at
 * once, so `finish` has just the seen flag left to write before it closes the window and shows the
 * launcher.
 */
#include "onboarding/WelcomeView.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/ModelCommands.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "controls/ShortcutRecorder.h"
#include "core/base/Localized.h"
#include "core/import/LaunchpadImporter.h"
#include "onboarding/WelcomeMotion.h"
#include "platform/MotionPreference.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/BrandButton.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

// The English text itself is what gets looked up. It is read as UTF-8 because several texts hold
// characters such as › and … outside ASCII.
QString text(const char* english) {
    return Localized::text(QString::fromUtf8(english));
}

// Gives a label without a parent; the layout it is added to hands it to an owner. For secondary
// text a negative `pointDelta` is just a switch to the caption font, so -1 and -2 look the same;
// otherwise the delta is added to the default point size.
QLabel* label(const QString& content, int pointDelta = 0, bool bold = false,
              bool secondary = false) {
    auto* l = new QLabel(content);
    QFont font = l->font();
    // Smaller secondary text takes the caption size, never under 11 pixels.
    if (secondary && pointDelta < 0)
        font = Appearance::captionFont(font);
    else if (pointDelta)
        font.setPointSizeF(font.pointSizeF() + pointDelta);
    // Set after the size is chosen, since the caption font replaces the whole font.
    font.setBold(bold);
    l->setFont(font);
    if (secondary)
        Appearance::setTextColour(*l, Appearance::secondaryText(l->palette()));
    return l;
}

// Gives a square picture of `side` pixels centred in a label 8 wider: side 16 makes a label 24
// wide.
QLabel* symbol(const QString& name, int side) {
    auto* l = new QLabel;
    l->setPixmap(Symbols::icon(name, Brand::accentMark(Brand::isDarkAppearance()), side, side - 4)
                     .pixmap(side, side));
    l->setFixedWidth(side + 8);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

/// Sets the board to `edited` and saves it under `reason` when it differs.
void commitBoard(Grid& grid, const Board& edited, const char* reason) {
    // An equal board is left alone, so choosing the same option twice adds no second save.
    if (edited == grid.board())
        return;
    // `saveBoard` is handed only the reason, so the grid must hold the new board before it is
    // called.
    grid.setBoard(edited);
    grid.saveBoard(Localized::text(QString::fromUtf8(reason)));
}

} // namespace

// ----- The first step ------------------------------------------------------------------

namespace {
// The illustration's frame below the top of the step, and the gap to the
// words under it. Its shadow and the scattered tiles reach past the frame.
constexpr int kHeroTop = 30;
// The card of 270 is centred in this frame, which leaves 10 above and below it.
constexpr int kHeroFrame = 290;
// With the two heights above, the words start at 30 + 290 + 22 = 342 from the top of the step.
constexpr int kHeroGap = 22;
// Lets the preview reach to 30 + 290 + 60 = 380. The card ends at 310 and its picture, with the
// margin of 40 for the shadow, at 350, so both lie inside the preview although the words already
// start at 342.
constexpr int kHeroOverhang = 60;
} // namespace

// Draws one frame for the time it was last given; it has no clock and depends on `HeroStep` to
// move it.
HeroPreview::HeroPreview(bool reduceMotion, QWidget* parent)
    : QWidget(parent), reduceMotion_(reduceMotion) {
    setAccessibleName(QString());
    // The preview reaches into the room of the words, so mouse events pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HeroPreview::setTime(double t) {
    time_ = t;
    update();
}

void HeroPreview::paintEvent(QPaintEvent*) {
    // The pictures are costly to blur, so they are made at the first paint and kept. They are made
    // again only when the device pixel ratio no longer matches the one they carry, as when the
    // window moves to a screen with another scale.
    QPainter painter(this);
    if (!pictures_ || !qFuzzyCompare(pictures_->picture(0).devicePixelRatio(), devicePixelRatioF()))
        pictures_.emplace(devicePixelRatioF());
    WelcomeHero::paint(painter, QRectF(0, kHeroTop, width(), kHeroFrame), time_, reduceMotion_,
                       *pictures_);
}

// A `fixedTime` freezes the step at that moment: `still_` then keeps the clock from ever starting.
// The preview becomes a child before the words' holder does, which puts it below them in the
// stacking order.
HeroStep::HeroStep(bool reduceMotion, std::optional<double> fixedTime, QWidget* parent)
    : QWidget(parent), reduceMotion_(reduceMotion), still_(fixedTime.has_value()),
      preview_(new HeroPreview(reduceMotion)), words_(new QWidget), fade_(nullptr) {
    // The illustration lies under the words, over the top of the step: its
    // shadow and tiles may reach into the words' room, as shadows take none.
    preview_->setParent(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addSpacing(kHeroTop + kHeroFrame + kHeroGap);

    // The words rise into place: they sit in a holder of their own size
    // plus the rise, and are moved within it, so the layout never moves.
    auto* words = new QVBoxLayout(words_);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(8);
    auto* title = label(text("Your app grid is here."), 12, true);
    title->setAlignment(Qt::AlignCenter);
    words->addWidget(title);
    auto* subtitle = label(text("Every app in a grid you arrange, folders, instant search, and "
                                "workspaces that open your whole setup in one keystroke."),
                           0, false, true);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setFixedWidth(460);
    words->addWidget(subtitle, 0, Qt::AlignHCenter);
    // The size is taken once all the words are in and their width is fixed, because the wrapped
    // subtitle's height depends on that width.
    const QSize wordsSize = words_->sizeHint();
    auto* holder = new QWidget;
    // The holder is 12 taller than the words, the distance they start below their place. No layout
    // manages `words_` inside it, so nothing undoes the moves made by `setTime`.
    holder->setFixedSize(wordsSize.width(), wordsSize.height() + int(WelcomeHero::kTextRise));
    words_->setParent(holder);
    words_->setGeometry(QRect(QPoint(0, 0), wordsSize));
    // The words own the effect from the next line on; `fade_` merely points at it and must not be
    // deleted here.
    fade_ = new QGraphicsOpacityEffect(words_);
    words_->setGraphicsEffect(fade_);
    v->addWidget(holder, 0, Qt::AlignHCenter);
    v->addStretch(1);

    // The animated value is the time in seconds and the default easing is linear, so it follows
    // real time. The duration is rounded up to whole milliseconds: a rest time of 1.2344 s would
    // run for 1235 ms.
    const double rest = WelcomeHero::restTime(reduceMotion_);
    clock_.setStartValue(0.0);
    clock_.setEndValue(rest);
    clock_.setDuration(int(std::ceil(rest * 1000)));
    connect(&clock_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setTime(value.toDouble()); });
    // Puts the preview and the words in their first pose before the step is ever shown.
    setTime(fixedTime.value_or(0.0));
}

void HeroStep::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The preview is in no layout, so it is fitted here by hand: as wide as the step, but of fixed
    // height.
    preview_->setGeometry(0, 0, width(), kHeroTop + kHeroFrame + kHeroOverhang);
}

// After the run `time_` stands at the rest time, so hiding and showing the window again does not
// replay the arrival.
void HeroStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The step moves once, from when it is first shown; it is built anew
    // each time the tour comes back to it.
    if (!still_ && clock_.state() == QAbstractAnimation::Stopped && time_ == 0)
        clock_.start();
}

// Moves the illustration and the words to the same moment. It may be called with any time, also an
// earlier one, since each pose is worked out from `t` alone and the effect is switched on again
// when the words are not opaque.
void HeroStep::setTime(double t) {
    time_ = t;
    preview_->setTime(t);
    const WelcomeHero::TextFrame words = WelcomeHero::text(t, reduceMotion_);
    words_->move(0, int(std::lround(words.dy)));
    fade_->setOpacity(words.opacity);
    // Fully opaque words need no picture of their own.
    fade_->setEnabled(words.opacity < 1);
}

// ----- The step dots -------------------------------------------------------------------

StepDots::StepDots(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setStep(0);
}

// With the same step as start and end the dots are at rest, whatever the time.
void StepDots::setStep(int step) {
    setChange(step, step, 0);
}

// Takes the whole state of one frame. The accessible name counts from 1 and already names the step
// being entered: going to index 1 of 3 reads "Step 2 of 3" from the first frame.
void StepDots::setChange(int from, int to, double t) {
    from_ = from;
    step_ = to;
    time_ = t;
    setAccessibleName(Localized::format(QStringLiteral("Step %lld of %lld"),
                                        {QString::number(to + 1), QString::number(count_)}));
    update();
}

// One wide dot and the others round, with a gap between neighbours: for three dots 22 + 2 × (7 +
// 6) = 48, and 2 more for the overshoot gives 50 by 7.
QSize StepDots::sizeHint() const {
    using namespace WelcomeMotion;
    // Room for the wide dot's overshoot while it stretches.
    return {int(kWideDot + (count_ - 1) * (kDotHeight + kDotGap)) + 2, int(kDotHeight)};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = (height() - WelcomeMotion::kDotHeight) / 2.0;
    QColor other = palette().color(QPalette::WindowText);
    // A plain dot is the text colour at a quarter of full opacity, so it suits light and dark
    // palettes alike.
    other.setAlphaF(0.25f);
    const QColor accent = Brand::accent();
    for (const WelcomeMotion::DotPose& dot : WelcomeMotion::dots(count_, from_, step_, time_)) {
        // Mixes the plain colour into the accent channel by channel, opacity included: halfway to
        // an opaque accent the opacity is 0.25 + 0.75 × 0.5 = 0.625. `dots` clamps the share to 0
        // to 1, which keeps each channel in the range `fromRgbF` accepts.
        const double a = dot.accent;
        const QColor colour =
            QColor::fromRgbF(float(other.redF() + (accent.redF() - other.redF()) * a),
                             float(other.greenF() + (accent.greenF() - other.greenF()) * a),
                             float(other.blueF() + (accent.blueF() - other.blueF()) * a),
                             float(other.alphaF() + (accent.alphaF() - other.alphaF()) * a));
        QPainterPath path;
        // Half the height, 3.5, makes the ends half circles; a dot is never narrower than 7, so a
        // plain one is a full circle.
        const double r = WelcomeMotion::kDotHeight / 2;
        path.addRoundedRect(QRectF(dot.x, y, dot.width, WelcomeMotion::kDotHeight), r, r);
        p.fillPath(path, colour);
    }
}

// ----- The tour ------------------------------------------------------------------------

/// The picture of the step going out, drawn moved and faded as it leaves.
class WelcomeView::Leaving : public QWidget {
public:
    // Stays hidden outside a change, and lets the mouse through so that the incoming step can be
    // used while the picture is still leaving.
    explicit Leaving(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // Filled by `showStep` and emptied by `poseChange` at rest. `poseChange` sets the two values
    // below on each tick and then asks for a repaint.
    QPixmap picture;
    double dx = 0;
    double opacity = 1;

protected:
    // The widget itself covers the step area and does not move; the picture is drawn shifted
    // inside it and is cut off at the area's edges. The shift may be a fraction of a pixel.
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull() || opacity <= 0)
            return;
        QPainter p(this);
        p.setOpacity(opacity);
        p.drawPixmap(QPointF(dx, 0), picture);
    }
};

// A `step` out of range is brought to the nearest valid one. The dots, the buttons and `leaving_`
// must all exist before the `showStep` at the end, which uses them.
WelcomeView::WelcomeView(int step, std::optional<double> stillHero, QWidget* parent)
    : QWidget(parent), step_(std::clamp(step, 0, stepCount() - 1)), stillHero_(stillHero),
      reduceMotion_(desktopReducesMotion()) {
    // Lets the view hold the keyboard focus, which `keyPressEvent` needs when no control inside
    // has it.
    setFocusPolicy(Qt::StrongFocus);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    area_ = new QWidget;
    root->addWidget(area_, 1);

    auto* footer = new QFrame;
    footer->setAutoFillBackground(true);
    QPalette bar = footer->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Window).darker(104));
    footer->setPalette(bar);
    auto* row = new QHBoxLayout(footer);
    // The button's shadow lies within the margins, as a shadow takes no room.
    const int shadow = BrandButton::kShadowRoom;
    row->setContentsMargins(28, 18 - shadow, 28 - shadow, 18 - shadow);
    dots_ = new StepDots(stepCount());
    row->addWidget(dots_);
    row->addStretch(1);
    auto* backButton = new SecondaryButton(text("Back"));
    back_ = backButton;
    connect(back_, &QPushButton::clicked, this, &WelcomeView::back);
    row->addWidget(back_);
    primary_ = new BrandButton(text("Continue"));
    backButton->matchHeight(*primary_);
    // What the button does is decided at the click, so one connection serves all steps while
    // `showStep` changes its text.
    connect(primary_, &QAbstractButton::clicked, this, [this] {
        if (step_ >= stepCount() - 1)
            finish();
        else
            next();
    });
    row->addWidget(primary_);
    root->addWidget(footer);

    leaving_ = new Leaving(area_);
    // Installed after `leaving_` is made, because the filter resizes it without asking whether it
    // exists.
    area_->installEventFilter(this);
    // As in the first step, the animated value is the seconds since the change began, not a share
    // of it.
    const double duration = WelcomeMotion::duration();
    change_.setStartValue(0.0);
    change_.setEndValue(duration);
    change_.setDuration(int(std::ceil(duration * 1000)));
    connect(&change_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { poseChange(value.toDouble()); });
    // Ends the change with a time far past the duration, so the clean-up does not hang on the last
    // tick reaching the duration exactly. If it has run already, a second time does no harm.
    connect(&change_, &QVariantAnimation::finished, this, [this] { poseChange(1e9); });
    // The view is not visible yet, so the first step appears in place without a change.
    showStep(step_, true);
}

void WelcomeView::back() {
    if (step_ > 0)
        showStep(step_ - 1, false);
}

void WelcomeView::next() {
    if (step_ < stepCount() - 1)
        showStep(step_ + 1, true);
}

// The flag is stored before the window closes. The launcher follows 300 ms later on a timer that
// belongs to `navigation` and not to this view, so it still comes up when the view is gone by
// then.
void WelcomeView::finish() {
    Navigation& navigation = Navigation::shared();
    Settings& settings = Settings::shared();
    Prefs prefs = settings.prefs();
    prefs.hasSeenWelcome = true;
    settings.set(prefs);
    Surfaces::installed().closeWindow(WindowID::welcome);
    QTimer::singleShot(300, &navigation, [&navigation] { navigation.showLauncher(); });
}

void WelcomeView::keyPressEvent(QKeyEvent* event) {
    // Return and Enter that the focused control has not taken arrive here and act as a click on
    // the primary button: continue, or finish on the last step.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        primary_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The steps and the leaving picture are in no layout, so they follow the size of the step area
// here. The event is passed on, as the area still has to handle it itself.
bool WelcomeView::eventFilter(QObject* watched, QEvent* event) {
    // The steps fill the step area, whatever size the layout gives it.
    if (watched == area_ && event->type() == QEvent::Resize) {
        const QRect all(QPoint(0, 0), area_->size());
        // The area can be resized before the first step has been built.
        if (current_)
            current_->resize(all.size());
        leaving_->setGeometry(all);
    }
    return QWidget::eventFilter(watched, event);
}

// Gives the leaving picture's widget while a change is on screen, and null at rest or while the
// tour itself is hidden.
QWidget* WelcomeView::leavingStep() const {
    return leaving_->isVisible() ? leaving_ : nullptr;
}

// Replaces the current step; `forward` only sets the direction of the slide. Calling it in the
// middle of a change is fine: that change jumps to its end first, so there is at most one leaving
// picture.
void WelcomeView::showStep(int step, bool forward) {
    finishChange();
    const int from = step_;
    // The step going out stays as a picture while it leaves; the new one is
    // live from the start.
    const bool moving = isVisible() && current_ && from != step;
    if (moving) {
        // Only what the step draws, on a clear picture: faded, it shows the
        // step coming in through it rather than a veil of background.
        const double ratio = current_->devicePixelRatioF();
        // The picture has device pixels: a step of 640 by 500 at ratio 2 gives 1280 by 1000. The
        // ratio set next makes it draw at 640 by 500 again.
        QPixmap picture(current_->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        current_->render(&picture, {}, {}, QWidget::DrawChildren);
        leaving_->picture = picture;
        leaving_->setGeometry(QRect(QPoint(0, 0), area_->size()));
        leaving_->raise();
        leaving_->show();
    }
    // Set before the step is built and `updateOptions` runs, since that reads `step_`.
    step_ = step;
    // The mark is not kept: coming back to the options shows none chosen, though the board keeps
    // what was applied.
    chose_.reset();
    // Deleted at once, which is possible because the buttons that lead here sit in the footer and
    // not in the step. The picture for the slide must have been taken by now.
    delete current_;
    current_ = step == 0 ? heroStep() : step == 1 ? startStep() : openStep();
    current_->setParent(area_);
    // While the area is still empty a size of 640 by 500 is used; the area's next resize corrects
    // it through `eventFilter`.
    current_->setGeometry(
        QRect(QPoint(0, 0), area_->size().isEmpty() ? QSize(640, 500) : area_->size()));
    back_->setVisible(step > 0);
    primary_->setText(step >= stepCount() - 1 ? text("Open velmora") : text("Continue"));
    primary_->updateGeometry();
    // Gives the option buttons their first style sheet; `option` sets none.
    updateOptions();
    if (!moving) {
        dots_->setStep(step);
        current_->show();
        return;
    }
    // `poseChange` reads both fields, so they are set before its first call.
    from_ = from;
    forward_ = forward;
    // The step owns this effect, so it goes when the step is deleted or its effect is replaced.
    enterFade_ = new QGraphicsOpacityEffect(current_);
    current_->setGraphicsEffect(enterFade_);
    // Puts the new step at its starting place and opacity before it is shown; otherwise it could
    // flash at its final place for a frame.
    poseChange(0);
    current_->show();
    change_.start();
}

// Draws the change at `t` seconds. Any `t` from the duration on also ends it, which is why callers
// that want the end pass 1e9.
void WelcomeView::poseChange(double t) {
    const double width = area_->width();
    const WelcomeMotion::StepPose in = WelcomeMotion::entering(t, forward_, reduceMotion_, width);
    const WelcomeMotion::StepPose out = WelcomeMotion::leaving(t, forward_, reduceMotion_, width);
    dots_->setChange(from_, step_, t);
    if (current_)
        current_->move(int(std::lround(in.dx)), 0);
    if (enterFade_)
        enterFade_->setOpacity(in.opacity);
    leaving_->dx = out.dx;
    leaving_->opacity = out.opacity;
    leaving_->update();
    if (t < WelcomeMotion::duration())
        return;
    // At rest: the new step needs no picture of its own, the old one is gone.
    if (current_ && enterFade_)
        current_->setGraphicsEffect(nullptr);
    enterFade_ = nullptr;
    leaving_->hide();
    // Frees the pixels of the old step, which are of no use between changes.
    leaving_->picture = QPixmap();
    dots_->setStep(step_);
}

// Stopping an animation by hand does not emit `finished`, so the final pose and the clean-up are
// asked for here.
void WelcomeView::finishChange() {
    if (change_.state() == QAbstractAnimation::Stopped)
        return;
    change_.stop();
    poseChange(1e9);
}

// A new step starts at time 0, so the illustration plays again on each return to it, unless
// `stillHero_` fixes the time.
QWidget* WelcomeView::heroStep() {
    return new HeroStep(reduceMotion_, stillHero_);
}

// Builds a large button out of a symbol, two texts and a check mark. `id` serves twice: as the
// object name by which `updateOptions` finds the button, and as the value its click hands to
// `choose`.
QWidget* WelcomeView::option(const QString& id, const QString& title, const QString& detail,
                             const QString& symbolName) {
    auto* button = new QPushButton;
    button->setObjectName(id);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The title is in a child label and the button has no text of its own, so a screen reader
    // needs the name set here.
    button->setAccessibleName(title);
    auto* h = new QHBoxLayout(button);
    h->setContentsMargins(14, 14, 14, 14);
    h->setSpacing(14);
    h->addWidget(symbol(symbolName, 26));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* t = label(title, 1, true);
    auto* d = label(detail, -1, false, true);
    d->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(d);
    h->addLayout(texts, 1);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("check"));
    mark->setPixmap(
        Symbols::icon(QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89), 22, 20)
            .pixmap(22, 22));
    // Hidden until `updateOptions` finds this option chosen.
    mark->hide();
    h->addWidget(mark);
    // A click on a label or the symbol has to reach the button beneath. The loop sees only
    // children that exist, so it must stay after the last widget is added.
    for (QWidget* w : button->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button sizes itself by its own text and icon, not by a layout inside it; without this
    // the contents would be cut off.
    button->setMinimumHeight(button->layout()->sizeHint().height());
    connect(button, &QPushButton::clicked, this, [this, id] { choose(id); });
    return button;
}

// Brings the marks in line with `chose_`. Other steps have no options, so it does nothing there.
void WelcomeView::updateOptions() {
    if (step_ != 1 || !current_)
        return;
    const QColor accent = Brand::accent();
    for (const QString& id : {kImport, kAuto, kAZ}) {
        auto* button = current_->findChild<QPushButton*>(id);
        if (!button)
            continue;
        // While nothing is chosen `chose_` is empty and equals none of the ids, so all options are
        // drawn plain.
        const bool chosen = chose_ == id;
        button->findChild<QLabel*>(QStringLiteral("check"))->setVisible(chosen);
        // Both styles have a border of the same width, transparent when not chosen, so the
        // contents do not shift when an option is picked. The fills are faint: 26 of 255 is about
        // a tenth.
        button->setStyleSheet(
            chosen ? QStringLiteral("QPushButton{border:1.5px solid %1;border-radius:12px;"
                                    "background:rgba(%2,%3,%4,26);text-align:left}")
                         .arg(accent.name())
                         .arg(accent.red())
                         .arg(accent.green())
                         .arg(accent.blue())
                   : QStringLiteral("QPushButton{border:1.5px solid transparent;border-radius:"
                                    "12px;background:rgba(128,128,128,18);text-align:left}"));
    }
}

// Applies the option at the click, without waiting for Continue. The options can be tried one
// after another; each one starts from the board the last one left.
void WelcomeView::choose(const QString& id) {
    Grid& grid = Grid::shared();
    bool changed = false;
    if (id == kImport) {
        // The import reports its outcome itself; the option is marked only
        // when the board took the imported layout.
        ModelCommands& commands = ModelCommands::shared();
        changed = LaunchpadImporter::hasDefaultDatabase() ? commands.importLaunchpad()
                                                          : commands.importRivalFile();
    } else if (id == kAuto) {
        // Only the tiles and icons of the built board are taken over; whatever else the current
        // board holds stays as it is.
        const Board built = grid.categoryBoard();
        Board edited = grid.board();
        edited.tiles = built.tiles;
        edited.icons = built.icons;
        commitBoard(grid, edited, "Auto folders");
        // Also true when the board already looked like this and nothing was saved: the choice is
        // still marked.
        changed = true;
    } else if (id == kAZ) {
        const AppCatalog& catalog = AppCatalog::shared();
        Board edited = grid.board();
        // The folders are dissolved before the sort, so that the sort works on the board without
        // them.
        edited.dissolveAll();
        edited.sortBy([&catalog](const QString& app) { return catalog.name(app); });
        commitBoard(grid, edited, "Sorted A\u2013Z");
        changed = true;
    } else {
        return;
    }
    // An import that changed nothing leaves the earlier mark: after "Auto folders" and a cancelled
    // import, the folders option stays marked.
    if (changed)
        chose_ = id;
    updateOptions();
}

// The import option's wording depends on the same test that `choose` makes at the click, so the
// text matches the import that runs.
QWidget* WelcomeView::startStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(36, 36, 36, 36);
    v->setSpacing(16);
    v->addWidget(label(text("How should your grid start?"), 8, true));
    auto* intro = label(text("You can rearrange everything later, and every change can be undone "
                             "in Settings \u203a Backup & History."),
                        0, false, true);
    intro->setWordWrap(true);
    v->addWidget(intro);
    // This desktop never had Launchpad: unless its old layout is found
    // here, the import takes another launcher's backup or export.
    if (LaunchpadImporter::hasDefaultDatabase())
        v->addWidget(option(kImport, text("Import my old Launchpad layout"),
                            text("Brings back your pages and folders, if this computer still has "
                                 "a Launchpad layout from an earlier system."),
                            QStringLiteral("square.and.arrow.down")));
    else
        v->addWidget(option(kImport, text("Import a layout from another launcher"),
                            text("Choose a backup or export of another launcher's layout (JSON or "
                                 "property list); its pages and folders become your grid."),
                            QStringLiteral("square.and.arrow.down")));
    v->addWidget(option(kAuto, text("Sort into folders by category"),
                        text("Developer, Creative, Productivity, Utilities\u2026 made from each "
                             "app's own category. You can edit every folder."),
                        QStringLiteral("folder.badge.gearshape")));
    v->addWidget(option(kAZ, text("Every app, A to Z"), text("One alphabetical grid, no folders."),
                        QStringLiteral("textformat.abc")));
    auto* count =
        label(Localized::plural("%n app found on this computer.", "%n apps found on this computer.",
                                AppCatalog::shared().apps().size()),
              -2, false, true);
    count->setObjectName(QStringLiteral("count"));
    v->addWidget(count);
    v->addStretch(1);
    return page;
}

// There is no apply step: each control copies the current preferences, changes one field and
// stores them, so changes made elsewhere in the meantime are kept.
QWidget* WelcomeView::openStep() {
    Settings& settings = Settings::shared();
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(36, 36, 36, 36);
    v->setSpacing(16);
    auto* head = new QVBoxLayout;
    head->setSpacing(6);
    head->addWidget(label(text("Open it your way"), 8, true));
    head->addWidget(
        label(text("Change any of these later in Settings \u203a Opening."), 0, false, true));
    v->addLayout(head);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(
        QStringLiteral("QFrame#card{background:rgba(128,128,128,18);border-radius:12px}"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 4, 14, 4);
    rows->setSpacing(0);
    bool first = true;
    // Adds one row to the card, with a line above it unless it is the first. `title` comes in as
    // the English text and is translated in here; the macro at the call merely marks it for the
    // translators.
    const auto row = [&](const char* title, const char* symbolName, QWidget* control) {
        if (!first) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setStyleSheet(QStringLiteral("color:rgba(128,128,128,60);margin-left:40px"));
            rows->addWidget(line);
        }
        first = false;
        auto* h = new QHBoxLayout;
        h->setSpacing(12);
        auto* s = symbol(QString::fromUtf8(symbolName), 18);
        // Overrides the 26 that `symbol` gives for side 18, so the titles line up in a column.
        s->setFixedWidth(24);
        h->addWidget(s);
        h->addWidget(label(text(title)));
        h->addStretch(1);
        h->addWidget(control);
        auto* holder = new QWidget;
        holder->setMinimumHeight(40);
        holder->setLayout(h);
        // As the holder's own layout it would otherwise take the style's default margins and make
        // the row taller.
        h->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(holder);
    };
    // Both functions keep a reference to the shared settings and not to the page, so the recorder
    // reads the present shortcut each time it asks.
    auto* recorder = new ShortcutRecorder(
        [&settings]() -> std::optional<Shortcut> { return settings.prefs().toggleShortcut; },
        [&settings](const std::optional<Shortcut>& s) {
            Prefs prefs = settings.prefs();
            // A cleared shortcut goes back to Alt+Space rather than leaving
            // the launcher without a key.
            prefs.toggleShortcut =
                s ? *s : Shortcut{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false};
            settings.set(prefs);
        },
        text("Record shortcut"));
    recorder->setObjectName(QStringLiteral("recorder"));
    row(QT_TRANSLATE_NOOP("Localizable", "Keyboard shortcut"), "keyboard", recorder);
    row(QT_TRANSLATE_NOOP("Localizable", "Taskbar"), "dock.rectangle",
        label(text("Click the velmora icon"), 0, false, true));
    auto* f4 = new QCheckBox;
    f4->setObjectName(QStringLiteral("f4"));
    f4->setAccessibleName(text("F4 / launcher key"));
    // Set before the signal is connected, so that showing the stored value does not write it back.
    f4->setChecked(settings.prefs().f4Key);
    connect(f4, &QCheckBox::toggled, this, [&settings](bool on) {
        Prefs prefs = settings.prefs();
        prefs.f4Key = on;
        settings.set(prefs);
    });
    row(QT_TRANSLATE_NOOP("Localizable", "F4 / launcher key"), "f.cursive", f4);
    auto* corner = new QComboBox;
    corner->setObjectName(QStringLiteral("corner"));
    corner->setAccessibleName(text("Hot corner"));
    // Each entry carries the value of its case, so the order of the list does not matter to what
    // is stored.
    for (const auto& c : EnumCases<Prefs::Corner>::cases)
        corner->addItem(text(c.title), int(c.value));
    corner->setCurrentIndex(corner->findData(int(settings.prefs().hotCorner)));
    // `activated` comes from a choice by the user, not from setting the index in code. The box
    // sends the signal itself, so the captured pointer is valid whenever this runs.
    connect(corner, &QComboBox::activated, this, [&settings, corner](int index) {
        Prefs prefs = settings.prefs();
        prefs.hotCorner = Prefs::Corner(corner->itemData(index).toInt());
        settings.set(prefs);
    });
    row(QT_TRANSLATE_NOOP("Localizable", "Hot corner"), "rectangle.inset.topright.filled", corner);
    v->addWidget(card);

    auto* grid = label(text("In the grid"), 1, true);
    grid->setContentsMargins(0, 4, 0, 0);
    v->addWidget(grid);
    auto* tips = new QVBoxLayout;
    tips->setSpacing(9);
    // The texts are kept in English here and translated in the loop below, when the step is built.
    const std::pair<const char*, const char*> list[] = {
        {"magnifyingglass",
         QT_TRANSLATE_NOOP("Localizable", "Type to search; \u21a9 opens the first match")},
        {"folder.badge.plus",
         QT_TRANSLATE_NOOP("Localizable", "Drag an app onto another to make a folder")},
        {"cursorarrow.click.2",
         QT_TRANSLATE_NOOP("Localizable",
                           "Ctrl-click to select several apps, right-click for more")},
        {"keyboard",
         QT_TRANSLATE_NOOP("Localizable", "Tab shows letter hints: two keys open any app")},
        {"rectangle.3.group",
         QT_TRANSLATE_NOOP("Localizable", "Ctrl+1\u20139 open your workspaces; ? asks velmora")},
    };
    for (const auto& [symbolName, tipText] : list) {
        auto* h = new QHBoxLayout;
        auto* s = symbol(QString::fromUtf8(symbolName), 16);
        s->setFixedWidth(24);
        h->addWidget(s);
        // The stretch gives the text all the width that the symbol column leaves.
        h->addWidget(label(text(tipText), -1, false, true), 1);
        tips->addLayout(h);
    }
    v->addLayout(tips);
    v->addStretch(1);
    return page;
}

} // namespace velmora
