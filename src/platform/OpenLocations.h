#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// What the desktop's other programs show now: the folders of the file
/// manager's windows and the pages of the browsers' tabs. Whatever cannot be
/// read (a program that publishes nothing, a file that is missing) gives an
/// empty list; nothing is started to answer.
class OpenLocations {
public:
    /// Browsers whose open tabs can be read here.
    enum class Browser { firefox };

    virtual ~OpenLocations() = default;

    /// Paths of the folders the file manager's windows show, in its order.
    virtual QStringList fileManagerFolders() const = 0;
    /// The addresses of the current page of every tab of the browser's open
    /// windows: the first window's tabs in order, then the second's, ...
    virtual QStringList browserTabs(Browser browser) const = 0;
};

} // namespace velmora
