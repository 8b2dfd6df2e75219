#pragma once

#include <QObject>
#include <QString>

namespace velmora {

/// The launcher's view state that the rest of the app sets. Minimal stand-in
/// for the launcher's grid state: only the search text and the keep-open
/// flag, each notifying only on a real change.
class LauncherState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// The search field's text; "?" at its start makes it an Ask question.
    const QString& query() const { return query_; }
    void setQuery(const QString& query);

    /// While true the launcher stays open when a file panel takes the focus.
    bool keepOpen() const { return keepOpen_; }
    void setKeepOpen(bool keepOpen);

    /// What showing the launcher resets: an empty query, keep-open off.
    void reset();

signals:
    void queryChanged();
    void keepOpenChanged();

private:
    QString query_;
    bool keepOpen_ = false;
};

} // namespace velmora
