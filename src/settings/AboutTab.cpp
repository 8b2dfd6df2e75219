/*
 * Builds the About page once, in the constructor, as a single centred column of labels and link
 * buttons. The site address from `AppConfig` decides how the links behave: with a usable one they
 * open its pages through `UrlOpener`, without one they are disabled and the reason is shown.
 * `page` derives the addresses of the subpages from the site's.
 */
#include "settings/AboutTab.h"

#include "app/AppConfig.h"
#include "core/base/Localized.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "ui/AppIcon.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

// Adds exactly one slash between the two parts: a site path of "/app" or "/app/" gives
// "/app/privacy", and an empty path gives "/privacy". Host, scheme and the rest of the URL stay as
// they are.
QUrl AboutTab::page(const QUrl& site, const QString& component) {
    QUrl url = site;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

namespace {

// Plain text format keeps Qt from guessing that a string with markup-like characters is rich text.
// The label has no parent until a layout takes it.
QLabel* plain(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// The colour is worked out from the label's palette at the time of the call.
void dim(QLabel* label) {
    Appearance::setTextColour(*label, Appearance::secondaryText(label->palette()));
}

} // namespace

AboutTab::AboutTab(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // Together with the stretch at the end, this keeps the content in the vertical middle of the
    // tab.
    column->addStretch(1);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(AppIcon::pixmap(96, devicePixelRatioF()));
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

    column->addWidget(plain(localized("A full-screen app grid for your Linux desktop, plus "
                                      "workspaces. Made with care by Zorvane.")));

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch(1);
    const QUrl site = AppConfig::site();
    // Tested on the site itself, not on each link: `page` gives even an empty site a path, so its
    // result would not look empty.
    const bool hasSite = site.isValid() && !site.isEmpty();
    const QString noSite =
        localized("This build of velmora names no website, so there is no page to open.");
    // The titles stay untranslated here. The macro only marks them for the translation tools, and
    // `localized` looks them up when the button is made.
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
        // Readable in both states: the link colour, or the secondary text
        // colour while there is nowhere to go.
        QPalette pal = b->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, Appearance::linkText(pal));
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, Appearance::secondaryText(pal));
        b->setPalette(pal);
        // A build without a product site has nowhere to send the reader:
        // the links are disabled and say why.
        b->setToolTip(hasSite ? link.url.toString() : noSite);
        b->setEnabled(hasSite);
        // Copied for the click handler, since `pages` is gone once the constructor returns.
        const QUrl url = link.url;
        connect(b, &QPushButton::clicked, this,
                [url] { (void)Platform::get<UrlOpener>().open(url); });
        links->addWidget(b);
    }
    links->addStretch(1);
    column->addLayout(links);
    // Puts the tooltip's reason in the tab as visible text too.
    if (!hasSite) {
        QLabel* why = plain(noSite);
        why->setObjectName(QStringLiteral("noSite"));
        QFont small = why->font();
        // One and a half points smaller, but not below 7: 10 points become 8.5, and 8 become 7
        // rather than 6.5.
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
        why->setFont(small);
        dim(why);
        column->addWidget(why);
    }

    QLabel* privacy = plain(localized(
        "No telemetry. Your layout, workspaces, usage, learned app habits and desk history stay on "
        "this computer. Ask velmora and voice commands run on this computer's own models."));
    privacy->setFont(Appearance::captionFont(privacy->font()));
    dim(privacy);
    column->addWidget(privacy);
    column->addStretch(1);
}

} // namespace velmora
