#pragma once

#include "core/grid/InstalledApp.h"
#include "core/import/Leftovers.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class AppCatalog;
class Navigation;

/// The content of the uninstall window: one installed app with the leftover
/// files found for it (looked for on a worker thread while a progress label
/// shows), a tick per leftover, the total size, and the move of the app and
/// the ticked leftovers to the Trash. The app goes first; its leftovers go
/// only when it moved. An application entry's own program is a leftover row
/// of its own, first. Leftovers that another installed app owns are never
/// offered. 560 by 480 pixels. Main thread only.
class UninstallView : public QWidget {
    Q_OBJECT
public:
    /// Content staged by the screenshot mode: shown at once, all ticked,
    /// with no scan.
    struct Demo {
        std::vector<Leftovers::Item> items;
        qint64 appBytes = 0;
    };

    /// The window for `app`, one of `catalog`'s; `navigation` hides the
    /// launcher before an alert, and `rescan` scans the apps again once the
    /// app went to the Trash.
    UninstallView(AppCatalog& catalog, Navigation& navigation, std::function<void()> rescan,
                  InstalledApp app, std::optional<Demo> demo = std::nullopt,
                  QWidget* parent = nullptr);

    QSize sizeHint() const override { return {560, 480}; }

    const InstalledApp& app() const { return app_; }
    /// What moves as the app itself: its bundle, or the entry file.
    const QStringList& appParts() const { return appParts_; }
    /// The program of an application entry offered with it (a row that can
    /// be unticked): one in the home folder that belongs to the entry
    /// (`Leftovers::programBelongs`) and that no other installed app runs;
    /// empty for none.
    const QString& program() const { return program_; }
    bool loading() const { return loading_; }
    bool running() const { return running_; }
    const std::vector<Leftovers::Item>& items() const { return items_; }
    const QSet<QString>& chosen() const { return chosen_; }
    qint64 appBytes() const { return appBytes_; }
    /// The app's size plus the sizes of the ticked leftovers.
    qint64 total() const;
    /// Ticks or unticks the leftover at `path`, as its checkbox does.
    void choose(const QString& path, bool ticked);
    /// The action of "Move to Trash": refuses while the app runs, else moves
    /// the app and then the ticked leftovers to the Trash on a worker.
    void uninstall();
    /// The action of "Cancel": closes the window.
    void cancel();

    /// "~/Library/Caches" for "<home>/Library/Caches".
    static QString homeAbbreviated(const QString& path, const QString& home);

signals:
    /// The scan's result is shown.
    void loaded();
    /// A move to the Trash ended (moved or not).
    void moveEnded();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Found {
        std::vector<Leftovers::Item> items;
        qint64 appBytes = 0;
    };
    struct Moved {
        bool appMoved = false;
        /// Why the app stayed.
        QString appError;
        int count = 0;
        /// "<path>: <reason>" of each item that stayed.
        QStringList stayed;
    };

    QString ownProgram(const AppCatalog& catalog) const;
    void load();
    void showFound(const Found& found);
    void moved(const Moved& result);
    void rebuildList();
    void updateTotal();
    void updateButton();
    QWidget* row(const QString& title, const QString& detail, qint64 bytes, bool ticked,
                 bool locked, const QString& path);

    QPointer<Navigation> navigation_;
    std::function<void()> rescan_;
    InstalledApp app_;
    QStringList appParts_;
    QString program_;
    QSet<QString> installedIDs_;
    QString home_;
    std::optional<Demo> demo_;
    std::vector<Leftovers::Item> items_;
    QSet<QString> chosen_;
    qint64 appBytes_ = 0;
    bool loading_ = true;
    bool running_ = false;
    /// True once the window closed: late results are dropped.
    bool closed_ = false;

    QVBoxLayout* body_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* result_ = nullptr;
    /// The column holding the card of items (and a stretch under it).
    QVBoxLayout* list_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* move_ = nullptr;
};

} // namespace velmora
