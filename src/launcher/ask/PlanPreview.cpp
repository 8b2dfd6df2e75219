/*
 * Lays out one Ask plan as a card, from top to bottom: title, apps, links, facts and the two
 * actions. The constructor does nearly all the work: it looks up the saved workspace the plan is
 * based on, merges the two when it is found, and fills the sections from that result or else from
 * the plan. The catalog and the workspaces are read only then, so a card is a snapshot and a
 * change needs a new one. Clicks hand `plan_` to the shared engine, which does the running and
 * saving.
 */
#include "launcher/ask/PlanPreview.h"

#include "app/AppCatalog.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "launcher/IconCache.h"
#include "launcher/ask/AskWidgets.h"
#include "smart/AskEngine.h"
#include "ui/Brand.h"
#include "ui/BrandButton.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The width left between the paddings; both the number of apps in a row and the cut of long links
// are worked out from it.
constexpr int kContentWidth = PlanPreview::kWidth - 2 * PlanPreview::kPadding;

} // namespace

// ----- PlanAppCell ------------------------------------------------------------------

PlanAppCell::PlanAppCell(const QString& bundleID, const QString& name, QWidget* parent)
    : QWidget(parent), bundleID_(bundleID), name_(name) {
    // The font comes first because `sizeHint` measures it, and the size is fixed from that on the
    // next line.
    setFont(AskText::font(AskText::caption2));
    setFixedSize(sizeHint());
    setAccessibleName(name);
    setToolTip(name);
    // The icon may still be decoding: draw it when it arrives.
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
        // The cache is shared, so each cell hears of other apps' icons too and repaints only for
        // its own.
        if (id == bundleID_)
            update();
    });
}

QSize PlanAppCell::sizeHint() const {
    // The gap of 4 between icon and name is repeated in `paintEvent`; change both together, or the
    // name is cut off or misplaced.
    return {kWidth, kIcon + 4 + QFontMetrics(font()).height()};
}

void PlanAppCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Asked for at each paint rather than kept, so the repaint after `iconReady` picks up the
    // decoded icon.
    const QPixmap icon = IconCache::shared().icon(bundleID_);
    p.drawPixmap(QRect((kWidth - kIcon) / 2, 0, kIcon, kIcon), icon);
    const QFontMetrics metrics(font());
    p.setPen(Qt::white);
    p.drawText(QRect(0, kIcon + 4, kWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(name_, Qt::ElideRight, kWidth));
}

// ----- PlanPreview ------------------------------------------------------------------

int PlanPreview::cellsPerRow() {
    // A row of n cells has only n - 1 gaps, so one gap is added to the width before dividing. With
    // a width of 100, cells of 30 and gaps of 5, 105 / 35 gives 3, where 100 / 35 would give 2.
    // The result is at least 1, because the constructor divides by it.
    return std::max(1, (kContentWidth + kSpacing) / (PlanAppCell::kWidth + kSpacing));
}

QString PlanPreview::arrangementSymbol(AskPlan::Arrangement arrangement) {
    // There is no default case, so compilers can warn when a new arrangement is left out; the
    // return after the switch covers values outside the list.
    switch (arrangement) {
    case AskPlan::Arrangement::keep:
        return QStringLiteral("macwindow");
    case AskPlan::Arrangement::focus:
        return QStringLiteral("macwindow.badge.plus");
    case AskPlan::Arrangement::split:
        return QStringLiteral("rectangle.split.2x1");
    case AskPlan::Arrangement::columns:
        return QStringLiteral("rectangle.split.3x1");
    case AskPlan::Arrangement::grid:
        return QStringLiteral("square.grid.2x2");
    }
    return QStringLiteral("macwindow");
}

PlanPreview::PlanPreview(const AppCatalog& catalog, const WorkspaceLibrary& workspaces,
                         AskPlan plan, QWidget* parent)
    : QWidget(parent), plan_(std::move(plan)) {
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    // What runs and saves: the saved workspace the plan is based on (with
    // the plan's apps added) when it still exists, else the plan itself.
    std::optional<Workspace> existing;
    // If the workspace has been deleted, no id matches, `existing` stays empty, and the sections
    // below show the plan's own apps, links and facts.
    if (plan_.basedOn)
        for (const Workspace& w : workspaces.workspaces())
            if (w.id == *plan_.basedOn)
                existing = w;
    // Merged for display only: `saved` is a local value, and the library is not changed by showing
    // the card.
    const std::optional<Workspace> saved =
        existing ? std::optional<Workspace>(plan_.workspace(std::nullopt, existing)) : std::nullopt;

    // 1. Title row.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* symbol = new QLabel(Symbols::materialName(plan_.symbol), this);
    symbol->setFont(Symbols::font(AskText::title2 + 7));
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(Brand::teal().name()));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = AskText::label(localizedAskName(plan_), AskText::title3, 1.0, this, QFont::DemiBold);
    QString sourceText;
    if (plan_.basedOn)
        sourceText = localized("Your saved workspace");
    else if (plan_.byModel && !plan_.note.isEmpty())
        sourceText = plan_.note;
    else
        sourceText = localized("Picked by matching your words to what your apps do");
    source_ = AskText::label(sourceText, AskText::caption, 0.6, this);
    source_->setWordWrap(true);
    // Room for two lines; the rest of a longer note is not shown.
    source_->setMaximumHeight(2 * QFontMetrics(source_->font()).lineSpacing());
    titles->addWidget(title_);
    titles->addWidget(source_);
    titleRow->addWidget(symbol, 0, Qt::AlignVCenter);
    titleRow->addLayout(titles, 1);
    column->addLayout(titleRow);

    // 2. Apps: every one, wrapping to further rows when one row is full.
    const QStringList apps = saved ? saved->appIDs() : plan_.apps;
    if (!apps.isEmpty()) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(kSpacing);
        grid->setVerticalSpacing(kSpacing);
        const int perRow = cellsPerRow();
        for (int i = 0; i < apps.size(); ++i) {
            auto* cell = new PlanAppCell(apps.at(i), catalog.name(apps.at(i)), this);
            cells_.append(cell);
            // Fills row by row: with 6 cells to a row, the app at index 7 goes to row 1, column 1.
            grid->addWidget(cell, i / perRow, i % perRow);
        }
        // Column `perRow` is one past the last cell and holds none. It takes the spare width,
        // which keeps the cells together on the left.
        grid->setColumnStretch(perRow, 1);
        column->addLayout(grid);
    }

    // 3. Links.
    QStringList urls;
    // A workspace mixes its links with other items, so they are picked out by kind, in the order
    // they are stored; a plan already has them in a list of their own.
    if (saved) {
        for (const Workspace::Item& item : saved->items)
            if (item.kind() == Workspace::Item::Kind::url)
                urls.append(item.payload());
    } else {
        urls = plan_.urls;
    }
    for (const QString& url : urls) {
        // The 20 points kept back are for the symbol and its gap: at text size 11 the glyph is set
        // at 13 and the gap is 5, about 18 together.
        auto* row = new SymbolLabel(QStringLiteral("link"), url, AskText::caption, 1.0, this,
                                    kContentWidth - 20);
        links_.append(row);
        column->addWidget(row);
    }

    // 4. Facts.
    auto* factsColumn = new QVBoxLayout;
    factsColumn->setSpacing(4);
    // Rows appear in the order of the calls, and `facts_` keeps that same order.
    const auto fact = [&](const QString& symbolName, const QString& text) {
        auto* row = new SymbolLabel(symbolName, text, AskText::caption, 0.7, this);
        facts_.append(row);
        factsColumn->addWidget(row);
    };
    // A workspace with no stored windows moves nothing, so it gets the "keep" fact. At most one
    // fact about other apps follows; a plan on its own can hide them but has no option to quit
    // them.
    if (saved) {
        if (saved->windows.isEmpty())
            fact(arrangementSymbol(AskPlan::Arrangement::keep),
                 Enumeration::title(AskPlan::Arrangement::keep));
        else
            fact(QStringLiteral("macwindow"), localized("Windows go back to their saved places"));
        if (saved->others == Workspace::Others::hide)
            fact(QStringLiteral("eye.slash"), localized("Hides your other apps"));
        else if (saved->others == Workspace::Others::quit)
            fact(QStringLiteral("xmark.circle"), localized("Quits your other apps"));
    } else {
        fact(arrangementSymbol(plan_.arrangement), Enumeration::title(plan_.arrangement));
        if (plan_.hideOthers)
            fact(QStringLiteral("eye.slash"), localized("Hides your other apps"));
    }
    // Applies to both cases: the grid layout is read from the plan even when a saved workspace
    // fills the rest of the card.
    if (plan_.gridLayout)
        fact(QStringLiteral("square.grid.3x3"),
             Localized::format(QString::fromUtf8("Switches the grid to \u201C%@\u201D"),
                               {*plan_.gridLayout}));
    column->addLayout(factsColumn);

    // 5. Actions.
    auto* actions = new QHBoxLayout;
    run_ = new BrandButton(localized("Run"), this);
    run_->setSymbol(QStringLiteral("play.fill"));
    // The tooltips and the hint only name the keys; the constructor connects nothing but the
    // clicks.
    run_->setToolTip(QString::fromUtf8("\u21A9"));
    auto* save = new SecondaryButton(
        plan_.basedOn ? localized("Update workspace") : localized("Save as workspace"), this);
    save->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.down"),
                                save->palette().color(QPalette::WindowText), 16, 16));
    save->matchHeight(*run_);
    save_ = save;
    save_->setToolTip(QStringLiteral("Ctrl+S"));
    // Neither button takes the focus when clicked, so the keyboard stays with the widget that had
    // it.
    save_->setFocusPolicy(Qt::NoFocus);
    run_->setFocusPolicy(Qt::NoFocus);
    auto* hint =
        AskText::label(localized("\u21A9 runs \u00B7 Ctrl+S saves"), AskText::caption2, 0.45, this);
    // Longer translations wrap the hint rather than squeeze the buttons.
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The casts give the two button classes one common type, which the list in the loop needs.
    for (QWidget* button : {static_cast<QWidget*>(run_), static_cast<QWidget*>(save_)})
        button->setMinimumWidth(button->sizeHint().width());
    actions->addWidget(run_);
    actions->addWidget(save_);
    actions->addStretch(1);
    actions->addWidget(hint);
    column->addLayout(actions);

    // The plan goes to the engine, not the merged workspace shown above. What follows may make the
    // panel drop this card during the click, which is why `AskPanel::dropCard` deletes it later.
    connect(run_, &QAbstractButton::clicked, this, [this] { AskEngine::shared().run(plan_); });
    connect(save_, &QAbstractButton::clicked, this, [this] { AskEngine::shared().save(plan_); });
}

QAbstractButton& PlanPreview::runButton() const {
    return *run_;
}

void PlanPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border is white at about 16 % (41 of 255) and the fill at about 10 % (26 of 255), so
    // what lies behind the card shows through.
    p.setPen(QPen(QColor(255, 255, 255, 41), 1.0));
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRoundedRect(r, 22, 22);
}

} // namespace velmora
