#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace velmora {

class AppModel;
class LauncherState;

/// A round button of the launcher: a symbol on a circle of white at 10 %.
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundButton(QString symbol, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    void setSymbolColor(const QColor& color);
    const QColor& symbolColor() const { return color_; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
};

/// The search field at the top of the launcher: a capsule 280 wide (480
/// while the query is an Ask question, so that a sentence shows whole) with
/// the magnifying glass, the text field bound to the query and a clear
/// button (or, in letter-hints mode, the typed hint letters on yellow); the
/// Ask button floats left of it and the open-windows switch right of it.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    SearchBar(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    static constexpr int kCapsuleWidth = 280;
    static constexpr int kAskCapsuleWidth = 480;
    static constexpr int kOutside = 46;

    QLineEdit& field() const { return *field_; }
    RoundButton& askButton() const { return *ask_; }
    RoundButton& windowsSwitch() const { return *windows_; }
    QAbstractButton& clearButton() const { return *clear_; }
    /// The capsule, in widget coordinates.
    QRectF capsule() const;
    /// The trailing item's text in hints mode ("Type a hint" or the letters).
    QString hintText() const;
    /// True when the trailing item is the hint label.
    bool showsHint() const;

    /// Increased contrast: a brighter, thicker capsule border.
    void setIncreasedContrast(bool on);

signals:
    /// Each new query that is not an Ask question (the empty text for a
    /// question): what the files are searched for. The shared file search
    /// follows it from the start.
    void fileQueryChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void queryChanged();
    void layoutChildren();
    void refreshLooks();

    AppModel& model_;
    LauncherState& state_;
    QLineEdit* field_;
    RoundButton* clear_;
    RoundButton* ask_;
    RoundButton* windows_;
    bool contrast_ = false;
};

} // namespace velmora
