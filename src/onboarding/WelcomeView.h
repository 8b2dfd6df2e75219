#pragma once

#include "onboarding/WelcomeHero.h"

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace velmora {

class BrandButton;

/// The first step's illustration: the hero tiles at the time its step
/// gives it.
class HeroPreview : public QWidget {
    Q_OBJECT
public:
    explicit HeroPreview(bool reduceMotion, QWidget* parent = nullptr);
    void setTime(double t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool reduceMotion_;
    double time_ = 0;
    std::optional<WelcomeHero::Pictures> pictures_;
};

/// The tour's first step: the illustration over the title and subtitle,
/// which assemble and fade in from the moment the step is shown (or stand
/// still at a fixed time, for pictures of the tour). The step repaints only
/// until everything is at rest.
class HeroStep : public QWidget {
    Q_OBJECT
public:
    HeroStep(bool reduceMotion, std::optional<double> fixedTime, QWidget* parent = nullptr);
    /// Seconds into the step's motion.
    double time() const { return time_; }
    /// True while the step moves.
    bool moving() const { return clock_.state() == QAbstractAnimation::Running; }
    /// The title and subtitle as they stand now.
    QWidget* words() const { return words_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setTime(double t);

    bool reduceMotion_;
    bool still_;
    double time_ = 0;
    QVariantAnimation clock_;
    HeroPreview* preview_;
    QWidget* words_;
    QGraphicsOpacityEffect* fade_;
};

/// The step dots of the tour: one capsule per step, the current one wide
/// and in the accent colour; one accessible element "Step n of m". While the
/// step changes, the wide capsule passes from the old dot to the new one.
class StepDots : public QWidget {
    Q_OBJECT
public:
    StepDots(int count, QWidget* parent = nullptr);
    /// Shows `step` at rest.
    void setStep(int step);
    /// Shows the change from step `from` to `to`, `t` seconds in.
    void setChange(int from, int to, double t);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int from_ = 0;
    int step_ = 0;
    double time_ = 0;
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
    /// While the step changes: the picture of the step going out.
    QWidget* leavingStep() const;
    /// True while a step change moves.
    bool changing() const { return change_.state() == QAbstractAnimation::Running; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Leaving;

    void showStep(int step, bool forward);
    /// Poses the steps and the dots `t` seconds into the change.
    void poseChange(double t);
    /// Ends a change under way at its rest.
    void finishChange();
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
    Leaving* leaving_ = nullptr;
    QGraphicsOpacityEffect* enterFade_ = nullptr;
    QVariantAnimation change_;
    int from_ = 0;
    bool forward_ = true;
    StepDots* dots_ = nullptr;
    QPushButton* back_ = nullptr;
    BrandButton* primary_ = nullptr;
};

} // namespace velmora
