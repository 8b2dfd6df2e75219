#pragma once

#include <QWidget>

namespace velmora {

class AppModel;

/// The settings window's Apps tab (not available yet: a note says so).
class AppsTab : public QWidget {
    Q_OBJECT
public:
    explicit AppsTab(AppModel& model, QWidget* parent = nullptr);
};

} // namespace velmora
