#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velmora {

class AppCatalog;
class Grid;
class Navigation;
class Settings;
class WorkspaceLibrary;

/// The small launcher of the menu-bar item, 300 points wide: a search
/// field; then an Ask row, the best app matches, or the home sections (up
/// to eight apps, the top habit suggestion, the workspaces as chips); and a
/// row that opens the full grid. Every action that leaves calls `close`
/// first. It keeps only the search text and the highlighted row; the rest
/// is read from the grid, the catalog, the workspaces and the settings each
/// time it is built.
class MiniLauncherView : public QWidget {
    Q_OBJECT
public:
    enum class Middle { ask, results, home };

    MiniLauncherView(Grid& grid, AppCatalog& catalog, WorkspaceLibrary& workspaces,
                     Navigation& navigation, Settings& settings, std::function<void()> close,
                     QWidget* parent = nullptr);
    /// The view of the installed model's services.
    explicit MiniLauncherView(std::function<void()> close, QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& query);
    int highlight() const { return highlight_; }
    QLineEdit* field() const { return field_; }

    /// The first eight hits of the trimmed query; none for a blank query.
    QStringList results() const;
    /// The question when the query asks Ask.
    std::optional<QString> question() const;
    /// What the middle area shows now.
    Middle middle() const;
    /// At most eight apps of the home grid.
    QStringList homeApps() const;
    /// The title over the home grid (not yet upper-cased).
    QString homeTitle() const;

    static constexpr int kWidth = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    /// Moves the highlight to result `to`, repainting the rows only.
    void moveHighlight(int to);
    void submit();
    /// Closes, then runs `then`, which must not need the view: closing may
    /// end it.
    void leave(const std::function<void()>& then);
    /// What launches the app after `leave`.
    std::function<void()> launcher(const QString& bundleID) const;
    QWidget* buildAsk(const QString& question);
    QWidget* buildResults(const QStringList& ids);
    QWidget* buildHome();

    Grid& grid_;
    AppCatalog& catalog_;
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    Settings& settings_;
    std::function<void()> close_;
    QLineEdit* field_;
    QWidget* middle_ = nullptr;
    QVBoxLayout* layout_;
    QLabel* shortcut_;
    int highlight_ = 0;
    /// The results of the current query as the rows show them.
    QStringList hits_;
    /// The result rows shown now, in order.
    QList<QWidget*> resultRows_;
    bool rebuildQueued_ = false;
};

} // namespace velmora
