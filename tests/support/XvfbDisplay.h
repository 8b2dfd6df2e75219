#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <functional>

namespace velmora::test {

/// A private X server (Xvfb) on a free display number that the server picks
/// itself, for as long as the object lives. Tests of the X11 services run
/// against it; the app's own Qt platform stays offscreen.
class XvfbDisplay {
public:
    /// Starts "Xvfb -screen 0 <width>x<height>x24"; `name()` is empty when it
    /// could not start (`error()` says why).
    XvfbDisplay(int width = 1280, int height = 800);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// ":<number>", or empty.
    QByteArray name() const { return name_; }
    QString error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    QProcess server_;
    QByteArray name_;
    QString error_;
    int width_;
    int height_;
};

/// Runs the event loop until `done` gives true or `milliseconds` of real time
/// passed (waiting here is for another process, not for a clock). The last
/// answer of `done`.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000);

} // namespace velmora::test
