/*
 * Loads one image file and paints it centred in a rectangle. Load alone settles what Paint shows:
 * the held image or, while none is held, two diagonals.
 */
#include "patrona/dialogs/MeasurePicture.h"

#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/paths.h"

namespace {

platform::Rect Shrunk(const platform::Rect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

void CMeasurePicture::Load(const std::string& path)
{
    picture.reset();
    if (path.empty())
        return;
    picture = platform::LoadImageFile(platform::MapPath(path));
    if (picture && picture->IsNull())
        picture.reset();
}

void CMeasurePicture::Paint(platform::DC& dc, const platform::Rect& client) const
{
    platform::Rect r = Shrunk(client, 3);
    {
        platform::PenScope penScope(&dc);
        penScope.SelectBrush(platform::Brush{});
        dc.Rectangle(r);
    }
    r = Shrunk(r, 1);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(r);
    if (!picture) {
        platform::PenScope penScope(&dc, platform::Pen{});
        dc.MoveTo({r.left, r.top});
        dc.LineTo({r.right, r.bottom});
        dc.MoveTo({r.right, r.top});
        dc.LineTo({r.left, r.bottom});
    } else {
        const int w = picture->width, h = picture->height;
        // The picture is not scaled. In an area from 4 to 96 a width of 20 starts at 40, while a
        // width of 120 starts at -10 and is cut by the clip set above.
        const int left = (r.left + r.right - w) / 2, top = (r.top + r.bottom - h) / 2;
        dc.DrawBitmap(*picture, {left, top, left + w, top + h});
    }
    dc.RestoreDC(saved);
}
