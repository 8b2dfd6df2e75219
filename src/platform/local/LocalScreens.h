#pragma once

#include "core/base/Observers.h"
#include "platform/Screens.h"

#include <QObject>

#include <memory>

namespace velmora {

/// Qt's screens, converted from Qt's top-left-origin desktop coordinates to
/// bottom-left-origin frames measured from the primary screen.
class LocalScreens : public Screens {
public:
    LocalScreens();
    ~LocalScreens() override;

    QList<Screen> screens() const override;
    int mainScreen() const override;
    QPointF pointer() const override;
    int observeScreens(std::function<void()> changed) override;
    void removeScreensObserver(int token) override;

    /// A display's name: its maker and model from its EDID where known (the
    /// maker left out when the model already starts with it, as in "DELL
    /// U2720Q"), else the connector's name.
    static QString displayName(const QString& manufacturer, const QString& model,
                               const QString& connector);

private:
    void changed();

    std::unique_ptr<QObject> context_;
    Observers<void()> observers_;
};

} // namespace velmora
