#include "settings/SettingsView.h"

#include "core/base/Localized.h"
#include "ui/PlaceholderView.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace velmora {

namespace {
constexpr SettingsTab kTabs[] = {SettingsTab::general, SettingsTab::opening,    SettingsTab::look,
                                 SettingsTab::apps,    SettingsTab::workspaces, SettingsTab::smart,
                                 SettingsTab::backup,  SettingsTab::about};
} // namespace

QString SettingsView::title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return Localized::text(QStringLiteral("General"));
    case SettingsTab::opening:
        return Localized::text(QStringLiteral("Opening"));
    case SettingsTab::look:
        return Localized::text(QStringLiteral("Look"));
    case SettingsTab::apps:
        return Localized::text(QStringLiteral("Apps"));
    case SettingsTab::workspaces:
        return Localized::text(QStringLiteral("Workspaces"));
    case SettingsTab::smart:
        return Localized::text(QStringLiteral("Smart"));
    case SettingsTab::backup:
        return Localized::text(QStringLiteral("Backup & History"));
    case SettingsTab::about:
        return Localized::text(QStringLiteral("About"));
    }
    return {};
}

SettingsView::SettingsView(std::optional<SettingsTab> tab, QWidget* parent) : QWidget(parent) {
    tab_ = tab.value_or(SettingsTab::general);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);
    bar_ = new QTabBar;
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    for (const SettingsTab tab : kTabs)
        bar_->addTab(QString(title(tab)).replace(u'&', QStringLiteral("&&"))); // no mnemonic
    bar_->setCurrentIndex(int(tab_));
    layout->addWidget(bar_, 0, Qt::AlignHCenter);
    body_ = new PlaceholderView(
        QStringLiteral("gearshape"), title(tab_),
        Localized::text(QStringLiteral("These settings are not available in this version yet.")),
        {780, 540}, false);
    layout->addWidget(body_, 1);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            setTab(SettingsTab(index));
    });
}

void SettingsView::setTab(SettingsTab tab) {
    tab_ = tab;
    if (bar_->currentIndex() != int(tab))
        bar_->setCurrentIndex(int(tab));
    body_->setHeading(title(tab));
}

void SettingsView::request(std::optional<SettingsTab> tab) {
    if (tab)
        setTab(*tab);
}

} // namespace velmora
