/*
 * Builds the panel's widgets once and then switches between them: `refresh` reads the shared
 * engine, the setting and the model's status, picks one `Body` and shows the widget that belongs
 * to it. The plan card alone is made on demand, and dropped when the engine's plan no longer
 * equals its own. Signals of the engine, the settings and the workspaces, `setQuestion` and
 * `showEvent` lead to `refresh`, which only sets `stale_` while the panel is hidden. What is shown
 * depends on two questions: the panel's `question_` and the one the engine was last asked.
 */
#include "launcher/ask/AskPanel.h"

#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "launcher/LauncherState.h"
#include "launcher/ask/AskWidgets.h"
#include "launcher/ask/PlanPreview.h"
#include "smart/AskEngine.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {
namespace {

constexpr int kTextWidth = 520;

/// A widget that only holds `inner` centred in a row.
QWidget* centred(QWidget* inner, QWidget* parent) {
    // Adding `inner` to the row makes the box its parent. `refresh` relies on this: it hides
    // `nothing_` and `status_` through `parentWidget()`, which without the box would be the panel
    // itself.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(inner);
    row->addStretch(1);
    return box;
}

} // namespace

const QStringList& AskPanel::examples() {
    // Translated once, at the first call; a later change of language does not reach this list.
    static const QStringList list{
        localized("set me up for a client call"),
        localized("writing mode"),
        localized("coding on github.com"),
        localized("plan my week"),
    };
    return list;
}

AskPanel::AskPanel(AppCatalog& catalog, WorkspaceLibrary& workspaces, Settings& settings,
                   LauncherState& state, QWidget* parent)
    : QWidget(parent), catalog_(catalog), workspaces_(workspaces), settings_(settings),
      state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 20);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Header.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* sparkles = new QLabel(Symbols::materialName(QStringLiteral("sparkles")), header);
    sparkles->setFont(Symbols::font(18));
    sparkles->setStyleSheet(QStringLiteral("color: %1;").arg(Brand::teal().name()));
    auto* title = AskText::label(localized("Ask velmora"), 15, 1.0, header, QFont::DemiBold);
    badge_ = new CapsuleButton(QString(), 10, QMargins(7, 2, 7, 2), header);
    // The badge reuses the button only for its looks: it lets the mouse through, and the arrow
    // replaces the hand cursor that `CapsuleButton` sets.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setCursor(Qt::ArrowCursor);
    headerRow->addWidget(sparkles);
    headerRow->addWidget(title);
    headerRow->addWidget(badge_);
    column->addWidget(header, 0, Qt::AlignHCenter);

    // Body: one of these is shown.
    intro_ = new QWidget(this);
    auto* introColumn = new QVBoxLayout(intro_);
    introColumn->setContentsMargins(0, 0, 0, 0);
    introColumn->setSpacing(16);
    introColumn->addWidget(AskText::paragraph(
        localized("Say what you're about to do. velmora proposes the apps, links and window "
                  "layout."),
        AskText::callout, 0.7, 0, intro_));
    auto* exampleRow = new QHBoxLayout;
    exampleRow->setSpacing(8);
    exampleRow->addStretch(1);
    for (const QString& example : examples()) {
        auto* button = new CapsuleButton(example, AskText::caption, QMargins(10, 5, 10, 5), intro_);
        connect(button, &QAbstractButton::clicked, this, [this, example] {
            // The search text gets the "? " prefix, the engine the bare words. `refresh` compares
            // `asked()` with `question_` exactly, so a prefix sent to the engine would leave the
            // panel at "Press Return to ask".
            state_.setQuery(QStringLiteral("? ") + example);
            AskEngine::shared().submit(example);
        });
        exampleButtons_.append(button);
        exampleRow->addWidget(button);
    }
    exampleRow->addStretch(1);
    introColumn->addLayout(exampleRow);
    column->addWidget(intro_);

    pressReturn_ = new SymbolLabel(QStringLiteral("return"), localized("Press Return to ask"),
                                   AskText::callout, 0.7, this);
    column->addWidget(pressReturn_, 0, Qt::AlignHCenter);

    thinking_ = new QWidget(this);
    auto* thinkingRow = new QHBoxLayout(thinking_);
    thinkingRow->setContentsMargins(0, 0, 0, 0);
    thinkingRow->setSpacing(10);
    spinner_ = new Spinner(thinking_);
    thinkingRow->addWidget(spinner_);
    thinkingRow->addWidget(AskText::label(localized("Thinking on this computer\u2026"),
                                          AskText::callout, 0.8, thinking_));
    column->addWidget(thinking_, 0, Qt::AlignHCenter);

    nothing_ = AskText::paragraph(
        localized(
            "velmora couldn't match that to your apps. Try naming the task (\u201Ccall\u201D, "
            "\u201Cwriting\u201D, \u201Ccoding\u201D) or the apps."),
        AskText::callout, 0.7, kTextWidth, this);
    column->addWidget(centred(nothing_, this));

    cardBox_ = new QWidget(this);
    auto* cardRow = new QHBoxLayout(cardBox_);
    cardRow->setContentsMargins(0, 0, 0, 0);
    // The two stretches are the card's left and right margins; `refresh` inserts the card at index
    // 1, between them.
    cardRow->addStretch(1);
    cardRow->addStretch(1);
    column->addWidget(cardBox_);

    // Status line.
    status_ = AskText::paragraph(QString(), AskText::caption2, 0.45, kTextWidth, this);
    column->addWidget(centred(status_, this));
    column->addStretch(1);

    AskEngine& engine = AskEngine::shared();
    // The loop deduces one pointer type for the whole list, so a signal added here must have the
    // same signature as the others.
    for (auto signal :
         {&AskEngine::phaseChanged, &AskEngine::askedChanged, &AskEngine::modelStatusChanged})
        connect(&engine, signal, this, &AskPanel::refresh);
    connect(&settings_, &Settings::changed, this, &AskPanel::refresh);
    // A card based on a saved workspace shows that workspace as it is now.
    connect(&workspaces_, &WorkspaceLibrary::workspacesChanged, this, [this] {
        // `refresh` compares plans only, and the plan stays equal when its workspace is edited.
        // The card must therefore be dropped first, or the old one would be kept.
        if (card_ && card_->plan().basedOn) {
            dropCard();
            refresh();
        }
    });
    // A new panel is not visible yet, so this call only marks it stale; the first `showEvent` does
    // the work.
    refresh();
}

void AskPanel::setQuestion(const QString& question) {
    // Stored even while the panel is hidden, so the refresh on showing uses the latest question.
    question_ = question;
    refresh();
}

void AskPanel::dropCard() {
    if (!card_)
        return;
    // Later: the card's own button may be what led here.
    card_->hide();
    card_->deleteLater();
    card_ = nullptr;
}

QString AskPanel::badgeText() const {
    return badge_->text();
}

// Asks for visibility relative to the panel, so a hidden panel does not by itself make the text
// empty.
QString AskPanel::statusText() const {
    return status_->isVisibleTo(this) ? status_->text() : QString();
}

void AskPanel::showEvent(QShowEvent* event) {
    // Qt already counts the widget as visible here, so `refresh` gets past its own check. If
    // nothing changed while it was hidden, the panel shows again without any work.
    QWidget::showEvent(event);
    if (stale_)
        refresh();
}

void AskPanel::refresh() {
    // A hidden panel (the grid is shown, or the launcher is closed) is
    // brought up to date when it shows: the model's status is looked at
    // only while someone can see it.
    if (!isVisible()) {
        // `body_`, the badge and the status line keep their last values until the panel shows.
        stale_ = true;
        return;
    }
    stale_ = false;
    const AskEngine& engine = AskEngine::shared();
    const bool useModel = settings_.prefs().askUseModel;
    // The status is asked only while the model may be used, so turning it
    // off never makes velmora look for a model server.
    const AskEngine::ModelStatus status =
        useModel ? AskEngine::modelStatus() : AskEngine::ModelStatus{};
    const AskEngine::Phase& phase = engine.phase();
    // The plan shown came from keyword matching although the model was
    // asked: the panel says so, and why.
    const bool planShown = phase.kind() == AskEngine::Phase::Kind::ready ||
                           phase.kind() == AskEngine::Phase::Kind::nothing;
    // A fallback belongs to the question it was given for: once the text is edited, the badge and
    // the status line go back to what the model's own status says.
    const std::optional<QString> fallback =
        planShown && engine.asked() == question_ ? engine.fallback() : std::nullopt;
    const bool modelInUse = useModel && status.ok && !fallback;
    badge_->setText(modelInUse ? localized("On-device local model")
                               : localized("Keyword matching"));
    badge_->updateGeometry();
    // The fallback reason wins over the model's status, which wins over the note that the setting
    // is off. With the model in use the text is still set, but its row is hidden below.
    status_->setText(fallback   ? *fallback
                     : useModel ? status.text
                                : localized("The local model is turned off for Ask in Settings "
                                            "\u203A Smart."));
    status_->parentWidget()->setVisible(!modelInUse);

    // The order matters: the question is compared before the phase is used, so a plan made for
    // "plan my week" is not shown under "plan my weekend", which gets "Press Return to ask"
    // instead. Removing the added letters brings the card back without asking the engine again.
    if (question_.isEmpty())
        body_ = Body::intro;
    else if (engine.asked() != question_ || phase.kind() == AskEngine::Phase::Kind::idle)
        body_ = Body::pressReturn;
    else if (phase.kind() == AskEngine::Phase::Kind::thinking)
        body_ = Body::thinking;
    else if (phase.kind() == AskEngine::Phase::Kind::nothing)
        body_ = Body::nothing;
    else
        body_ = Body::card;

    // The card is kept, hidden, while the engine holds its plan: editing the
    // question and taking the edit back does not build it again.
    if (card_ && (!phase.plan() || card_->plan() != *phase.plan()))
        dropCard();
    // The card body relies on the phase holding a plan, which is dereferenced here. A dropped card
    // may still sit in the row until Qt deletes it, but being hidden it takes no space.
    if (body_ == Body::card && !card_) {
        card_ = new PlanPreview(catalog_, workspaces_, *phase.plan(), cardBox_);
        static_cast<QHBoxLayout*>(cardBox_->layout())->insertWidget(1, card_);
    }
    // Each `Body` value has one widget here, so exactly one of the five is shown. Hiding
    // `thinking_` also stops the spinner's timer.
    intro_->setVisible(body_ == Body::intro);
    pressReturn_->setVisible(body_ == Body::pressReturn);
    thinking_->setVisible(body_ == Body::thinking);
    nothing_->parentWidget()->setVisible(body_ == Body::nothing);
    cardBox_->setVisible(body_ == Body::card);
}

} // namespace velmora
