/*
 * Checks how AppConfig turns raw settings into a site address and a version text. The address test
 * passes values straight in, while the version test installs a fake InfoList for its scope and
 * changes its values between calls.
 */
#include "app/AppConfig.h"
#include "core/host/InfoList.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
// A key that is not in the map yields an invalid QVariant, which plays the part of a missing
// entry.
class FakeInfo : public InfoList {
public:
    QVariantMap values;
    QVariant value(const QString& key) const override { return values.value(key); }
};
} // namespace

TEST(AppConfigTest, SiteAddressFallsBackForUnusableValues) {
    const QString fallback = QStringLiteral("https://velmora.example");
    const struct Row {
        QVariant value;
        const char* expected;
    } rows[] = {
        {QStringLiteral("https://site.example/app/ "), "https://site.example/app"},
        {QStringLiteral("\thttps://site.example//"), "https://site.example"},
        {QStringLiteral("$(SITE_URL)"), "https://velmora.example"},
        {QStringLiteral("site.example"), "https://velmora.example"}, // no scheme
        {QStringLiteral(" / "), "https://velmora.example"},
        {QString(), "https://velmora.example"},
        {QVariant(42), "https://velmora.example"},
        {QVariant(), "https://velmora.example"},
    };
    // The failing row's value is printed, since the line number is the same for every row.
    for (const Row& row : rows)
        EXPECT_EQ(AppConfig::url(row.value, fallback).toString(), QString::fromUtf8(row.expected))
            << row.value.toString().toStdString();
    // With neither a value nor a fallback the result is an empty URL.
    EXPECT_TRUE(AppConfig::url(QVariant(), QString()).isEmpty());
}

TEST(AppConfigTest, VersionTextWithFallbacks) {
    auto info = std::make_shared<FakeInfo>();
    PlatformScope<InfoList> scope(info);
    info->values = {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4")},
                    {QStringLiteral("CFBundleVersion"), QStringLiteral("27")}};
    EXPECT_EQ(AppConfig::version(), QStringLiteral("1.4 (27)"));
    info->values.remove(QStringLiteral("CFBundleVersion"));
    EXPECT_EQ(AppConfig::version(), QStringLiteral("1.4 (1)"));
    // Assigning the map also drops any build entry. The version is the number 3 rather than text
    // and is not accepted, so both parts fall back.
    info->values = {{QStringLiteral("CFBundleShortVersionString"), 3}};
    EXPECT_EQ(AppConfig::version(), QStringLiteral("1.0 (1)"));
}
