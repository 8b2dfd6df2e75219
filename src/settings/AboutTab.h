#pragma once

#include <QUrl>
#include <QWidget>

namespace velmora {

/// The About tab: the app's icon, name and version, what it is, links to
/// the product site's pages and what stays on this computer. Not a form.
class AboutTab : public QWidget {
    Q_OBJECT
public:
    explicit AboutTab(QWidget* parent = nullptr);

    /// `site` with one more path component ("privacy", "terms"), after any
    /// path it has.
    static QUrl page(const QUrl& site, const QString& component);
};

} // namespace velmora
