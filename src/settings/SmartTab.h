#pragma once

#include <QWidget>

namespace velmora {

class AppModel;

/// The settings window's Smart tab (not available yet: a note says so).
class SmartTab : public QWidget {
    Q_OBJECT
public:
    explicit SmartTab(AppModel& model, QWidget* parent = nullptr);
};

} // namespace velmora
