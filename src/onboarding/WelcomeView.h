#pragma once

#include "onboarding/WelcomeHero.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace velmora {

class Animator;
class BrandButton;

/// The first step's illustration: the hero tiles, animated from the moment
/// the widget is shown (or from `startAt`, fixed, for a still picture).
class HeroPreview : public QWidget {
    Q_OBJECT
public:
    explicit HeroPreview(bool reduceMotion, std::optional<double> fixedTime = std::nullopt,
                         QWidget* parent = nullptr);
    QSize sizeHint() const override { return {480, 320}; }
    /// Seconds since the illustration began.
    double time() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool reduceMotion_;
    std::optional<double> fixedTime_;
    std::optional<WelcomeHero::Pictures> pictures_;
    QElapsedTimer clock_;
    QTimer* frames_;
};

/// The step dots of the tour: one capsule per step, the current one wide
/// and in the accent colour; one accessible element "Step n of m".
class StepDots : public QWidget {
    Q_OBJECT
public:
    StepDots(int count, QWidget* parent = nullptr);
    void setStep(int step);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int step_ = 0;
};

/// The welcome tour: three steps (the illustration, how the grid starts,
/// the ways to open the launcher) over a footer with the step dots, "Back"
/// and "Continue" ("Open velmora" on the last step, which marks the tour
/// seen, closes its window and shows the launcher 0.3 s later). Return
/// triggers the primary button. 640 by 580 pixels. Main thread only.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    /// Ids of the start step's options.
    static inline const QString kImport = QStringLiteral("launchpad");
    static inline const QString kAuto = QStringLiteral("auto");
    static inline const QString kAZ = QStringLiteral("az");

    /// Opens on `step`. With `stillHero` the illustration is drawn still at
    /// that many seconds into its animation (for pictures of the tour).
    explicit WelcomeView(int step = 0, std::optional<double> stillHero = std::nullopt,
                         QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 580}; }

    int step() const { return step_; }
    static int stepCount() { return 3; }
    /// The option of the start step marked as chosen, if any.
    const std::optional<QString>& chose() const { return chose_; }

    /// The footer's actions.
    void back();
    void next();
    void finish();
    /// Runs the start step's option `id`, as a click on it does.
    void choose(const QString& id);

    QPushButton* backButton() const { return back_; }
    BrandButton* primaryButton() const { return primary_; }
    StepDots* dots() const { return dots_; }
    /// The widget of the step shown.
    QWidget* stepWidget() const { return current_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showStep(int step, bool forward);
    QWidget* heroStep();
    QWidget* startStep();
    QWidget* openStep();
    QWidget* option(const QString& id, const QString& title, const QString& detail,
                    const QString& symbol);
    void updateOptions();

    int step_;
    std::optional<double> stillHero_;
    bool reduceMotion_;
    std::optional<QString> chose_;
    QWidget* area_ = nullptr;
    QWidget* current_ = nullptr;
    Animator* slide_ = nullptr;
    StepDots* dots_ = nullptr;
    QPushButton* back_ = nullptr;
    BrandButton* primary_ = nullptr;
};

} // namespace velmora
