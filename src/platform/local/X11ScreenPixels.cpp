/*
 * Reads pixels of an X11 root window by having the server copy them into a shared memory segment.
 * `forApp` borrows the toolkit's connection and `open` makes its own; either way the `Impl` holds
 * the connection, the segment and what is known of the screen. `read` first needs `check` to
 * accept the server's pixel layout, then `reserve` to provide a segment with room for two bands.
 * It then keeps up to two requests in flight, one per half of the segment, and passes each
 * finished band to the caller in order from the top.
 */
#include "platform/local/X11ScreenPixels.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace velmora {

struct X11ScreenPixels::Impl {
    xcb_connection_t* connection = nullptr;
    // Set by `open` only. The toolkit's connection is borrowed, so the destructor leaves it open.
    bool ownsConnection = false;
    int screenNumber = 0;
    /// Whether the server can copy the screen into shared memory in the
    /// pixel layout the bands promise: asked once.
    bool checked = false;
    // The remembered verdict of `check`. `reserve` withdraws it when the server refuses to attach
    // a segment, and later readings then stop at `check`.
    bool usable = false;
    xcb_window_t root = 0;
    QRect rootArea;
    /// The segment both this process and the server have attached, kept
    /// between readings.
    xcb_shm_seg_t segment = 0;
    uchar* memory = nullptr;
    size_t capacity = 0;

    ~Impl() {
        // The server lets the segment go with the connection; the toolkit's
        // connection may be gone already, so nothing more is asked of it.
        if (memory)
            ::shmdt(memory);
        if (ownsConnection && connection)
            xcb_disconnect(connection);
    }

    // Runs its tests once and remembers the answer. On success it also fills `root` and
    // `rootArea`, so it has to run before either is used.
    bool check() {
        if (checked)
            return usable;
        // Set before the tests, so that a failed one is remembered as well.
        checked = true;
        if (xcb_connection_has_error(connection))
            return false;
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
        if (!shm || !shm->present)
            return false;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        // With the least significant byte first and the colour masks tested below, a pixel lies in
        // memory as blue, green, red and an unused byte.
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        // A screen number past the last screen leaves `rem` at 0, which the next test turns into a
        // refusal.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return false;
        const xcb_screen_t* screen = screens.data;
        if (screen->root_depth != 24)
            return false;
        // Depth 24 says how many bits carry colour, not how many a pixel occupies: a server may
        // pack such pixels in 24 bits. `read` counts on 4 bytes each.
        bool fourBytes = false;
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
             xcb_format_next(&formats))
            if (formats.data->depth == 24)
                fourBytes = formats.data->bits_per_pixel == 32;
        // The masks belong to the visual, so the root window's own is searched for among all
        // depths of the screen.
        bool rgb = false;
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
             xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == screen->root_visual)
                    rgb = visuals.data->red_mask == 0xFF0000 &&
                          visuals.data->green_mask == 0xFF00 && visuals.data->blue_mask == 0xFF;
        if (!fourBytes || !rgb)
            return false;
        root = screen->root;
        rootArea = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        usable = true;
        return true;
    }

    /// A segment of at least `bytes`, attached by both sides.
    bool reserve(size_t bytes) {
        // The segment only grows: a smaller request reuses it, and `read` lays its two slots out
        // afresh each time.
        if (memory && capacity >= bytes)
            return true;
        if (memory) {
            xcb_shm_detach(connection, segment);
            ::shmdt(memory);
            // Cleared before the new segment is attempted, so that a failure below leaves no stale
            // pointer for the destructor or the next call.
            memory = nullptr;
            capacity = 0;
        }
        // A failure here leaves `usable` as it is, so the next reading tries again.
        const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void* at = ::shmat(id, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        // The checked attach waits for the server's answer. The id may be marked for removal only
        // after that, when the server has had its chance to attach.
        const xcb_shm_seg_t seg = xcb_generate_id(connection);
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_checked(connection, seg, id, 0));
        // Removed now that both sides hold it: it goes when both let it go.
        ::shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            ::shmdt(at);
            // A server on another machine cannot attach it; it never will.
            usable = false;
            return false;
        }
        segment = seg;
        memory = static_cast<uchar*>(at);
        capacity = bytes;
        return true;
    }
};

std::shared_ptr<X11ScreenPixels> X11ScreenPixels::forApp() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->connection = x11->connection();
    // The toolkit's screen: the one $DISPLAY names.
    char* host = nullptr;
    int display = 0;
    // Zero means the display name could not be parsed; screen 0 is taken then. A null name makes
    // xcb read $DISPLAY.
    if (xcb_parse_display(nullptr, &host, &display, &impl->screenNumber) == 0)
        impl->screenNumber = 0;
    std::free(host);
    return std::shared_ptr<X11ScreenPixels>(new X11ScreenPixels(std::move(impl)));
}

std::shared_ptr<X11ScreenPixels> X11ScreenPixels::open(const QByteArray& displayName) {
    auto impl = std::make_unique<Impl>();
    impl->connection = xcb_connect(displayName.constData(), &impl->screenNumber);
    impl->ownsConnection = true;
    // `xcb_connect` returns a connection object even on failure, and that too must be
    // disconnected. `ownsConnection` is therefore set before this test.
    if (xcb_connection_has_error(impl->connection))
        return nullptr; // the connection goes with `impl`
    return std::shared_ptr<X11ScreenPixels>(new X11ScreenPixels(std::move(impl)));
}

X11ScreenPixels::X11ScreenPixels(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

X11ScreenPixels::~X11ScreenPixels() = default;

// Returns false without calling `take` when the area is empty, reaches outside the root window or
// cannot be shared. A failure at a later band also gives false, though earlier bands have been
// handed over by then.
bool X11ScreenPixels::read(const QRect& area, int bandRows, const Band& take) {
    if (area.isEmpty() || !d_->check() || !d_->rootArea.contains(area))
        return false;
    xcb_connection_t* c = d_->connection;
    // Zero or negative becomes one row, and more than the area's height becomes one single band.
    const int rowsPerBand = std::clamp(bandRows, 1, area.height());
    const size_t lineBytes = size_t(area.width()) * 4;
    const size_t slotBytes = lineBytes * size_t(rowsPerBand);
    // Two slots: the server fills one while the other is handed over.
    if (!d_->reserve(2 * slotBytes))
        return false;
    // Rounded up, with a shorter last band: 250 rows in bands of 100 give (250 + 99) / 100 = 3
    // bands, of 100, 100 and 50 rows.
    const int bands = (area.height() + rowsPerBand - 1) / rowsPerBand;
    const auto rowsOf = [&](int band) {
        return std::min(rowsPerBand, area.height() - band * rowsPerBand);
    };
    // Even bands go to the first slot and odd ones to the second, by the byte offset in the last
    // argument.
    const auto ask = [&](int band) {
        return xcb_shm_get_image(c, d_->root, qint16(area.x()),
                                 qint16(area.y() + band * rowsPerBand), quint16(area.width()),
                                 quint16(rowsOf(band)), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, d_->segment,
                                 quint32(size_t(band % 2) * slotBytes));
    };
    xcb_shm_get_image_cookie_t asked[2] = {ask(0), {}};
    if (bands > 1)
        asked[1] = ask(1);
    for (int band = 0; band < bands; ++band) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, asked[band % 2], &error);
        const bool whole =
            reply && reply->depth == 24 && reply->size == quint32(lineBytes * size_t(rowsOf(band)));
        std::free(reply);
        std::free(error);
        // The request for the following band is still outstanding here; its reply is discarded so
        // that it does not pile up in the connection.
        if (!whole) {
            if (band + 1 < bands)
                xcb_discard_reply(c, asked[(band + 1) % 2].sequence);
            return false;
        }
        // The pixels hold only until `take` returns, because the next request for this slot
        // overwrites them.
        take(d_->memory + size_t(band % 2) * slotBytes, qsizetype(lineBytes), rowsOf(band));
        if (band + 2 < bands)
            asked[band % 2] = ask(band + 2);
    }
    return true;
}

} // namespace velmora
