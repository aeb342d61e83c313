// The screen's physical size. Qt reports the monitor's size (on X the RandR output's);
// an X server that knows no monitor, a virtual one such as Xvfb, fills that in at 96
// pixels per inch while its own screen carries the resolution it was started with
// (-dpi). That size, not the fill-in, is the screen's.
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <cmath>

#include "platform/qt/QtPrivate.h"

#if QT_CONFIG(xcb) && defined(VELMORA_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace platform::qt {

namespace {

bool AtFillInResolution(const QSize& pixels, const QSizeF& mm)
{
    return std::fabs(pixels.width() * 25.4 / mm.width() - 96.0) < 0.5 &&
           std::fabs(pixels.height() * 25.4 / mm.height() - 96.0) < 0.5;
}

// The size of the X screen that the screen spans whole; empty elsewhere.
std::optional<QSizeF> XScreenMillimetres(const QScreen& screen)
{
#if QT_CONFIG(xcb) && defined(VELMORA_HAVE_XCB)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const QSize pixels = screen.geometry().size() * screen.devicePixelRatio();
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it)) {
        const xcb_screen_t& s = *it.data;
        if (s.width_in_pixels == pixels.width() && s.height_in_pixels == pixels.height() &&
            s.width_in_millimeters > 0 && s.height_in_millimeters > 0)
            return QSizeF(s.width_in_millimeters, s.height_in_millimeters);
    }
#else
    (void)screen;
#endif
    return std::nullopt;
}

}  // namespace

std::optional<QSizeF> ScreenMillimetres(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    const QSizeF reported = screen->physicalSize();
    if (!(reported.width() > 0 && reported.height() > 0))
        return XScreenMillimetres(*screen);
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    if (AtFillInResolution(pixels, reported))
        if (const std::optional<QSizeF> own = XScreenMillimetres(*screen))
            return own;
    return reported;
}

}  // namespace platform::qt
