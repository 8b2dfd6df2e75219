#include "settings/AboutTab.h"

#include "app/AppConfig.h"
#include "core/base/Localized.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

QUrl AboutTab::page(const QUrl& site, const QString& component) {
    QUrl url = site;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

namespace {

QLabel* plain(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

void dim(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
    label->setPalette(pal);
}

/// The application's icon at 96 x 96; where the desktop gave it none, the
/// grid symbol on the brand colour.
QPixmap appIcon(qreal ratio) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(QSize(96, 96), ratio);
    QPixmap pixmap(QSize(96, 96) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, Brand::accent().lighter(125));
    fill.setColorAt(1, Brand::accent());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
    Symbols::paint(p, QRectF(4, 4, 88, 88), QStringLiteral("square.grid.3x3.fill"), Qt::white, 54);
    return pixmap;
}

} // namespace

AboutTab::AboutTab(AppModel& model, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(model);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addStretch(1);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(appIcon(devicePixelRatioF()));
    icon->setFixedHeight(96);
    column->addWidget(icon);

    QLabel* name = plain(QStringLiteral("velmora"));
    name->setObjectName(QStringLiteral("appName"));
    QFont big = name->font();
    big.setPixelSize(28);
    big.setBold(true);
    name->setFont(big);
    column->addWidget(name);

    QLabel* version =
        plain(Localized::format(QStringLiteral("Version %@"), {AppConfig::version()}));
    version->setObjectName(QStringLiteral("version"));
    dim(version);
    column->addWidget(version);

    column->addWidget(plain(localized("The Launchpad grid for your Linux desktop, plus "
                                      "workspaces. Made with care by Zorvane.")));

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch(1);
    const QUrl site = AppConfig::site();
    const bool hasSite = site.isValid() && !site.isEmpty();
    const QString noSite =
        localized("This build of velmora names no website, so there is no page to open.");
    const struct {
        const char* title;
        QUrl url;
    } pages[] = {
        {QT_TRANSLATE_NOOP("Localizable", "Website"), site},
        {QT_TRANSLATE_NOOP("Localizable", "Privacy"), page(site, QStringLiteral("privacy"))},
        {QT_TRANSLATE_NOOP("Localizable", "Terms"), page(site, QStringLiteral("terms"))}};
    for (const auto& link : pages) {
        auto* b = new QPushButton(localized(link.title));
        b->setObjectName(QStringLiteral("link"));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        QPalette pal = b->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, pal.color(QPalette::Link));
        b->setPalette(pal);
        // A build without a product site has nowhere to send the reader:
        // the links are disabled and say why.
        b->setToolTip(hasSite ? link.url.toString() : noSite);
        b->setEnabled(hasSite);
        const QUrl url = link.url;
        connect(b, &QPushButton::clicked, this,
                [url] { (void)Platform::get<UrlOpener>().open(url); });
        links->addWidget(b);
    }
    links->addStretch(1);
    column->addLayout(links);
    if (!hasSite) {
        QLabel* why = plain(noSite);
        why->setObjectName(QStringLiteral("noSite"));
        QFont small = why->font();
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
        why->setFont(small);
        dim(why);
        column->addWidget(why);
    }

    QLabel* privacy = plain(localized(
        "No telemetry. Your layout, workspaces, usage, learned app habits and desk history stay on "
        "this computer. Ask velmora and voice commands run on this computer's own models."));
    QFont small = privacy->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    privacy->setFont(small);
    dim(privacy);
    column->addWidget(privacy);
    column->addStretch(1);
}

} // namespace velmora
