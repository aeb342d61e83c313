// What stands for a style's data outside the program: its own copy of the data, drawn as
// the item's picture in a 3000 x 3000 HIMETRIC (30 mm) box and given as the object stream,
// for the clipboard and a drag alike. Nothing is embedded or linked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "renderix/document/AppData.h"

namespace tailora {

// The clipboard and drag format of a style's pieces: the object stream of a document
// holding only them.
inline constexpr const char* kTailoraClipFormat = "Tailora Clip Format";

class CTailoraSrvrItem {
public:
    // The item's extent in HIMETRIC (hundredths of a millimetre), whatever the pieces' size.
    static constexpr int kExtent = 3000;
    // The picture's side in pixels: a tenth of a millimetre each.
    static constexpr int kPictureSide = kExtent / 10;
    // Both pictures say so, so that they show 30 mm wide.
    static constexpr int kPixelsPerMetre = 10000;
    static constexpr int kPixelsPerInch = 254;

    // The owned copy is made of source; the source's world context is not shared: the item
    // draws with its own, fitted to its box.
    explicit CTailoraSrvrItem(CAppData& source);
    CTailoraSrvrItem(const CTailoraSrvrItem&) = delete;
    CTailoraSrvrItem& operator=(const CTailoraSrvrItem&) = delete;

    CAppData& Data() { return *m_data; }
    // The copy's object stream (what the clipboard and a drag carry).
    std::string Serialize();
    // The content extent in HIMETRIC.
    platform::Size OnGetExtent() const { return {kExtent, kExtent}; }
    // Plain text is never produced.
    bool OnRenderFileData(const std::string& format) const
    {
        return format != platform::kClipboardTextFormat;
    }
    // Everything of the copy, grown by 1 cm on every side, fitted into the box of the DC's
    // pixels; selected pieces without their selection marks. The world context's plain bit
    // is off again after it.
    bool OnDraw(platform::DC& dc, platform::Size box);
    // The picture as PNG and as SVG bytes, at kPictureSide pixels square.
    std::optional<platform::ClipboardBytes> Picture();
    std::optional<platform::ClipboardBytes> VectorPicture();
    // Every format of the item, the object stream first.
    std::vector<std::pair<std::string, platform::ClipboardBytes>> Formats();
    CQRWorldDC& WorldDC() { return *m_world; }

private:
    std::unique_ptr<CQRWorldDC> m_world;
    std::unique_ptr<CAppData> m_data;
};

}  // namespace tailora
