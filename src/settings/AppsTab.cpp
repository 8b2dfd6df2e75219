#include "settings/AppsTab.h"

#include "app/SettingsTab.h"
#include "core/base/Localized.h"
#include "settings/SettingsView.h"
#include "ui/PlaceholderView.h"

#include <QVBoxLayout>

namespace velmora {

AppsTab::AppsTab(AppModel& model, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const SettingsTab tab = *SettingsView::fromRawValue(QStringLiteral("apps"));
    layout->addWidget(new PlaceholderView(
        SettingsView::symbol(tab), SettingsView::title(tab),
        localized("These settings are not available in this version yet."), {590, 580}, false));
}

} // namespace velmora
