#include "onboarding/WelcomeView.h"

#include "app/AppModel.h"
#include "app/Prefs.h"
#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/MotionPreference.h"
#include "system/ShortcutRecorder.h"
#include "system/WindowManager.h"
#include "ui/Animator.h"
#include "ui/Brand.h"
#include "ui/BrandButton.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

QString text(const char* english) {
    return Localized::text(QString::fromUtf8(english));
}

QLabel* label(const QString& content, int pointDelta = 0, bool bold = false,
              bool secondary = false) {
    auto* l = new QLabel(content);
    QFont font = l->font();
    if (pointDelta)
        font.setPointSizeF(font.pointSizeF() + pointDelta);
    font.setBold(bold);
    l->setFont(font);
    if (secondary) {
        QPalette palette = l->palette();
        QColor c = palette.color(QPalette::WindowText);
        c.setAlphaF(0.6f);
        palette.setColor(QPalette::WindowText, c);
        l->setPalette(palette);
    }
    return l;
}

QLabel* symbol(const QString& name, int side) {
    auto* l = new QLabel;
    l->setPixmap(Symbols::icon(name, Brand::accentMark(Brand::isDarkAppearance()), side, side - 4)
                     .pixmap(side, side));
    l->setFixedWidth(side + 8);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

/// Sets the board to `edited` and saves it under `reason` when it differs.
void commitBoard(AppModel& model, const Board& edited, const char* reason) {
    if (edited == model.board())
        return;
    model.setBoard(edited);
    model.saveBoard(Localized::text(QString::fromUtf8(reason)));
}

} // namespace

// ----- The illustration ----------------------------------------------------------------

HeroPreview::HeroPreview(bool reduceMotion, std::optional<double> fixedTime, QWidget* parent)
    : QWidget(parent), reduceMotion_(reduceMotion), fixedTime_(fixedTime),
      frames_(new QTimer(this)) {
    setAccessibleName(QString());
    // The card is 270 high; the rest leaves room for its shadow.
    setMinimumHeight(320);
    frames_->setInterval(16);
    connect(frames_, &QTimer::timeout, this, [this] {
        update();
        // The last tile has settled well within two seconds.
        if (time() > 2.5)
            frames_->stop();
    });
}

double HeroPreview::time() const {
    if (fixedTime_)
        return *fixedTime_;
    return clock_.isValid() ? clock_.elapsed() / 1000.0 : 0.0;
}

void HeroPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clock_.start();
    if (!fixedTime_)
        frames_->start();
}

void HeroPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!pictures_ || !qFuzzyCompare(pictures_->picture(0).devicePixelRatio(), devicePixelRatioF()))
        pictures_.emplace(devicePixelRatioF());
    WelcomeHero::paint(painter, QRectF(rect()).adjusted(0, 0, 0, -20), time(), reduceMotion_,
                       *pictures_);
}

// ----- The step dots -------------------------------------------------------------------

StepDots::StepDots(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setStep(0);
}

void StepDots::setStep(int step) {
    step_ = step;
    setAccessibleName(Localized::format(QStringLiteral("Step %lld of %lld"),
                                        {QString::number(step + 1), QString::number(count_)}));
    update();
}

QSize StepDots::sizeHint() const {
    return {22 + (count_ - 1) * (7 + 6), 7};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    const double y = (height() - 7) / 2.0;
    QColor other = palette().color(QPalette::WindowText);
    other.setAlphaF(0.25f);
    for (int i = 0; i < count_; ++i) {
        const double w = i == step_ ? 22 : 7;
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, 7), 3.5, 3.5);
        p.fillPath(path, i == step_ ? Brand::accent() : other);
        x += w + 6;
    }
}

// ----- The tour ------------------------------------------------------------------------

WelcomeView::WelcomeView(int step, std::optional<double> stillHero, QWidget* parent)
    : QWidget(parent), step_(std::clamp(step, 0, stepCount() - 1)), stillHero_(stillHero),
      reduceMotion_(desktopReducesMotion()) {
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
    row->setContentsMargins(28, 18, 28, 18);
    dots_ = new StepDots(stepCount());
    row->addWidget(dots_);
    row->addStretch(1);
    back_ = new QPushButton(text("Back"));
    back_->setMinimumHeight(30);
    connect(back_, &QPushButton::clicked, this, &WelcomeView::back);
    row->addWidget(back_);
    primary_ = new BrandButton(text("Continue"));
    connect(primary_, &QAbstractButton::clicked, this, [this] {
        if (step_ >= stepCount() - 1)
            finish();
        else
            next();
    });
    row->addWidget(primary_);
    root->addWidget(footer);

    slide_ = new Animator(Spring{0.45, 0.86}, 1, this);
    connect(slide_, &Animator::valueChanged, this, [this](double) {
        if (current_)
            current_->move(current_->property("slideFrom").toInt() * (1 - slide_->value()), 0);
    });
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

void WelcomeView::finish() {
    AppModel& model = AppModel::shared();
    Prefs prefs = model.prefs();
    prefs.hasSeenWelcome = true;
    model.setPrefs(prefs);
    Surfaces::installed().closeWindow(WindowManager::ID::welcome);
    QTimer::singleShot(300, &model, [&model] { model.showLauncher(); });
}

void WelcomeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        primary_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeView::showStep(int step, bool forward) {
    step_ = step;
    chose_.reset();
    delete current_;
    current_ = step == 0 ? heroStep() : step == 1 ? startStep() : openStep();
    current_->setParent(area_);
    current_->setGeometry(
        QRect(QPoint(0, 0), area_->size().isEmpty() ? QSize(640, 500) : area_->size()));
    dots_->setStep(step);
    back_->setVisible(step > 0);
    primary_->setText(step >= stepCount() - 1 ? text("Open velmora") : text("Continue"));
    primary_->updateGeometry();
    // Going forward the new step comes in from the right, going back from
    // the left; with reduced motion it is simply there.
    current_->setProperty("slideFrom", reduceMotion_ ? 0 : (forward ? 1 : -1) * 640);
    current_->show();
    updateOptions();
    if (!reduceMotion_ && isVisible()) {
        slide_->finish();
        slide_->setTarget(0);
        slide_->finish();
        slide_->setTarget(1);
    }
}

QWidget* WelcomeView::heroStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 20, 0, 0);
    v->setSpacing(12);
    v->addWidget(new HeroPreview(reduceMotion_, stillHero_), 0);
    auto* title = label(text("Your Launchpad is back."), 12, true);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* subtitle = label(text("Every app in a grid you arrange, folders, instant search, and "
                                "workspaces that open your whole setup in one keystroke."),
                           0, false, true);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setFixedWidth(460);
    v->addWidget(subtitle, 0, Qt::AlignHCenter);
    v->addStretch(1);
    return page;
}

QWidget* WelcomeView::option(const QString& id, const QString& title, const QString& detail,
                             const QString& symbolName) {
    auto* button = new QPushButton;
    button->setObjectName(id);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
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
    mark->hide();
    h->addWidget(mark);
    for (QWidget* w : button->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setMinimumHeight(button->layout()->sizeHint().height());
    connect(button, &QPushButton::clicked, this, [this, id] { choose(id); });
    return button;
}

void WelcomeView::updateOptions() {
    if (step_ != 1 || !current_)
        return;
    const QColor accent = Brand::accent();
    for (const QString& id : {kImport, kAuto, kAZ}) {
        auto* button = current_->findChild<QPushButton*>(id);
        if (!button)
            continue;
        const bool chosen = chose_ == id;
        button->findChild<QLabel*>(QStringLiteral("check"))->setVisible(chosen);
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

void WelcomeView::choose(const QString& id) {
    AppModel& model = AppModel::shared();
    bool changed = false;
    if (id == kImport) {
        // The import reports its outcome itself; the option is marked only
        // when the board took the imported layout.
        changed = model.importLaunchpad();
    } else if (id == kAuto) {
        const Board built = model.categoryBoard();
        Board edited = model.board();
        edited.tiles = built.tiles;
        edited.icons = built.icons;
        commitBoard(model, edited, "Auto folders");
        changed = true;
    } else if (id == kAZ) {
        Board edited = model.board();
        edited.dissolveAll();
        edited.sortBy([&model](const QString& app) { return model.name(app); });
        commitBoard(model, edited, "Sorted A\u2013Z");
        changed = true;
    } else {
        return;
    }
    if (changed)
        chose_ = id;
    updateOptions();
}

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
    v->addWidget(option(kImport, text("Import my old Launchpad layout"),
                        text("Brings back your pages and folders, if this computer still has a "
                             "Launchpad layout from an earlier system."),
                        QStringLiteral("square.and.arrow.down")));
    v->addWidget(option(kAuto, text("Sort into folders by category"),
                        text("Developer, Creative, Productivity, Utilities\u2026 made from each "
                             "app's own category. You can edit every folder."),
                        QStringLiteral("folder.badge.gearshape")));
    v->addWidget(option(kAZ, text("Every app, A to Z"), text("One alphabetical grid, no folders."),
                        QStringLiteral("textformat.abc")));
    auto* count = label(Localized::format(QStringLiteral("%lld apps found on this computer."),
                                          {QString::number(AppModel::shared().apps().size())}),
                        -2, false, true);
    count->setObjectName(QStringLiteral("count"));
    v->addWidget(count);
    v->addStretch(1);
    return page;
}

QWidget* WelcomeView::openStep() {
    AppModel& model = AppModel::shared();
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
        s->setFixedWidth(24);
        h->addWidget(s);
        h->addWidget(label(text(title)));
        h->addStretch(1);
        h->addWidget(control);
        auto* holder = new QWidget;
        holder->setMinimumHeight(40);
        holder->setLayout(h);
        h->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(holder);
    };
    auto* recorder = new ShortcutRecorder(
        [&model]() -> std::optional<Shortcut> { return model.prefs().toggleShortcut; },
        [&model](const std::optional<Shortcut>& s) {
            Prefs prefs = model.prefs();
            // A cleared shortcut goes back to Alt+Space rather than leaving
            // the launcher without a key.
            prefs.toggleShortcut =
                s ? *s : Shortcut{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false};
            model.setPrefs(prefs);
        },
        text("Record shortcut"));
    recorder->setObjectName(QStringLiteral("recorder"));
    row(QT_TRANSLATE_NOOP("Localizable", "Keyboard shortcut"), "keyboard", recorder);
    row(QT_TRANSLATE_NOOP("Localizable", "Taskbar"), "dock.rectangle",
        label(text("Click the velmora icon"), 0, false, true));
    auto* f4 = new QCheckBox;
    f4->setObjectName(QStringLiteral("f4"));
    f4->setAccessibleName(text("F4 / Launchpad key"));
    f4->setChecked(model.prefs().f4Key);
    connect(f4, &QCheckBox::toggled, this, [&model](bool on) {
        Prefs prefs = model.prefs();
        prefs.f4Key = on;
        model.setPrefs(prefs);
    });
    row(QT_TRANSLATE_NOOP("Localizable", "F4 / Launchpad key"), "f.cursive", f4);
    auto* corner = new QComboBox;
    corner->setObjectName(QStringLiteral("corner"));
    corner->setAccessibleName(text("Hot corner"));
    for (const auto& c : EnumCases<Prefs::Corner>::cases)
        corner->addItem(text(c.title), int(c.value));
    corner->setCurrentIndex(corner->findData(int(model.prefs().hotCorner)));
    connect(corner, &QComboBox::activated, this, [&model, corner](int index) {
        Prefs prefs = model.prefs();
        prefs.hotCorner = Prefs::Corner(corner->itemData(index).toInt());
        model.setPrefs(prefs);
    });
    row(QT_TRANSLATE_NOOP("Localizable", "Hot corner"), "rectangle.inset.topright.filled", corner);
    v->addWidget(card);

    auto* grid = label(text("In the grid"), 1, true);
    grid->setContentsMargins(0, 4, 0, 0);
    v->addWidget(grid);
    auto* tips = new QVBoxLayout;
    tips->setSpacing(9);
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
        h->addWidget(label(text(tipText), -1, false, true), 1);
        tips->addLayout(h);
    }
    v->addLayout(tips);
    v->addStretch(1);
    return page;
}

} // namespace velmora
