#pragma once

#include "core/ask/AskPlan.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace velmora {

class AppCatalog;
class BrandButton;
class SymbolLabel;
class WorkspaceLibrary;

/// One app on the plan card: its icon at 48 points over its name on one
/// line, 70 points wide; one accessible element.
class PlanAppCell : public QWidget {
    Q_OBJECT
public:
    PlanAppCell(const QString& bundleID, const QString& name, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const QString& bundleID() const { return bundleID_; }
    const QString& name() const { return name_; }

    static constexpr int kWidth = 70;
    static constexpr int kIcon = 48;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bundleID_;
    QString name_;
};

/// The card of a ready plan, 520 points wide: the plan's symbol, name and
/// where it comes from; its apps (as many rows as they need); its links; what
/// it does with the windows, the other apps and the grid; and Run and Save.
///
/// A plan based on a saved workspace is run and saved as that workspace with
/// the plan's apps added, so the card then shows that workspace's apps,
/// links and window and other-app behaviour rather than the plan's.
class PlanPreview : public QWidget {
    Q_OBJECT
public:
    /// The card of `plan`, with the apps' names of `catalog` and the saved
    /// workspace it is based on as `workspaces` hold it now.
    PlanPreview(const AppCatalog& catalog, const WorkspaceLibrary& workspaces, AskPlan plan,
                QWidget* parent = nullptr);

    const AskPlan& plan() const { return plan_; }
    /// The app cells in order.
    const QList<PlanAppCell*>& cells() const { return cells_; }
    /// The link rows in order.
    const QList<SymbolLabel*>& links() const { return links_; }
    /// The fact rows in order.
    const QList<SymbolLabel*>& facts() const { return facts_; }
    QLabel& title() const { return *title_; }
    QLabel& source() const { return *source_; }
    QAbstractButton& runButton() const;
    QPushButton& saveButton() const { return *save_; }

    static constexpr int kWidth = 520;
    static constexpr int kPadding = 20;
    static constexpr int kSpacing = 14;
    /// App cells in one row of the card.
    static int cellsPerRow();
    /// The symbol the card shows beside an arrangement's caption.
    static QString arrangementSymbol(AskPlan::Arrangement arrangement);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AskPlan plan_;
    QLabel* title_;
    QLabel* source_;
    QList<PlanAppCell*> cells_;
    QList<SymbolLabel*> links_;
    QList<SymbolLabel*> facts_;
    BrandButton* run_;
    QPushButton* save_;
};

} // namespace velmora
