// Display names from the monitor's maker and model, and the change observer.

#include "platform/local/LocalScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace velmora;

TEST(LocalScreensTest, NamesDisplaysByMakerAndModelElseByConnector) {
    struct Case {
        const char* maker;
        const char* model;
        const char* connector;
        const char* name;
    };
    // The maker is put before the model unless the model already starts with the brand: "Dell
    // Inc." and "DEL" both match "DELL U2720Q" regardless of case, while "Samsung Electric
    // Company" does not match "S24D300" and is added. Runs of blanks shrink to one, and a maker or
    // model of blanks only counts as empty. The connector is used only when both are empty.
    const Case cases[] = {
        {"Dell Inc.", "DELL U2720Q", "DP-1", "DELL U2720Q"}, // model already names the brand
        {"DEL", "DELL U2720Q", "DP-1", "DELL U2720Q"},       // maker as its three-letter code
        {"Samsung Electric Company", "S24D300", "HDMI-1", "Samsung Electric Company S24D300"},
        {"", "S24D300", "HDMI-1", "S24D300"},
        {"Lenovo Group Limited", "", "eDP-1", "Lenovo Group Limited"},
        {"", "", "HDMI-2", "HDMI-2"},
        {"  ", " ", "VGA-1", "VGA-1"},
        {"LG Electronics", "  LG   ULTRAFINE ", "DP-2", "LG ULTRAFINE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalScreens::displayName(QString::fromUtf8(c.maker), QString::fromUtf8(c.model),
                                            QString::fromUtf8(c.connector)),
                  QString::fromUtf8(c.name))
            << c.maker << " / " << c.model;
}

// The application's signals are emitted by hand, so no display has to be plugged in. Coming and
// going each call the observer once, which makes two; after its removal a third signal leaves the
// count at two.
TEST(LocalScreensTest, TellsObserversWhenADisplayComesOrGoes) {
    LocalScreens screens;
    int heard = 0;
    const int token = screens.observeScreens([&] { ++heard; });
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit qGuiApp->screenAdded(screen);
    emit qGuiApp->screenRemoved(screen);
    EXPECT_EQ(heard, 2);
    screens.removeScreensObserver(token);
    emit qGuiApp->screenAdded(screen);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(screens.screens().isEmpty());
    // The listed name has to be built from the same three screen properties by the same rule as
    // above.
    EXPECT_EQ(screens.screens().first().name,
              LocalScreens::displayName(screen->manufacturer(), screen->model(), screen->name()));
}
