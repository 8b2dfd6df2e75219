#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace velmora {

class AppCatalog;
class CapsuleButton;
class LauncherState;
class PlanPreview;
class Settings;
class Spinner;
class SymbolLabel;
class WorkspaceLibrary;

/// What the launcher shows in place of the grid while the search text is an
/// Ask question: a header with the planner in use, then (the first that
/// applies) the introduction with example requests for an empty question,
/// "Press Return to ask" until the question is submitted, a spinner while
/// the engine thinks, the nothing-found text, or the plan's card; and, when
/// the model is not used, a line saying why.
///
/// It plans nothing itself: it follows the Ask engine's phase and question,
/// the model's status and the setting, and hands clicks to the engine.
class AskPanel : public QWidget {
    Q_OBJECT
public:
    enum class Body { intro, pressReturn, thinking, nothing, card };

    AskPanel(AppCatalog& catalog, WorkspaceLibrary& workspaces, Settings& settings,
             LauncherState& state, QWidget* parent = nullptr);

    /// The four example requests, in order.
    static const QStringList& examples();

    /// Shows the panel for `question` (as `AskQuery::parse` gives it).
    void setQuestion(const QString& question);
    const QString& question() const { return question_; }

    /// What the body shows now.
    Body body() const { return body_; }
    QString badgeText() const;
    /// The status line; empty when hidden.
    QString statusText() const;
    /// The example buttons, in order.
    const QList<CapsuleButton*>& exampleButtons() const { return exampleButtons_; }
    /// The card of the ready plan; null unless the body shows it.
    PlanPreview* card() const { return body_ == Body::card ? card_ : nullptr; }
    Spinner& spinner() const { return *spinner_; }

    /// Redraws from the engine, the setting and the model's status; while
    /// hidden, only notes that it must when it shows.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void dropCard();

    AppCatalog& catalog_;
    WorkspaceLibrary& workspaces_;
    Settings& settings_;
    LauncherState& state_;
    QString question_;
    Body body_ = Body::intro;
    /// Something changed while the panel was hidden.
    bool stale_ = true;
    CapsuleButton* badge_;
    QWidget* intro_;
    QList<CapsuleButton*> exampleButtons_;
    SymbolLabel* pressReturn_;
    QWidget* thinking_;
    Spinner* spinner_;
    QLabel* nothing_;
    QWidget* cardBox_;
    PlanPreview* card_ = nullptr;
    QLabel* status_;
};

} // namespace velmora
