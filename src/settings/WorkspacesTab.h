#pragma once

#include <QWidget>

namespace velmora {

class AppModel;

/// The settings window's Workspaces tab (not available yet: a note says so).
class WorkspacesTab : public QWidget {
    Q_OBJECT
public:
    explicit WorkspacesTab(AppModel& model, QWidget* parent = nullptr);
};

} // namespace velmora
