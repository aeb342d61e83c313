#include "tailora/exchange/ServerItem.h"

#include "platform/image.h"
#include "platform/picture.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"

namespace tailora {

CTailoraSrvrItem::CTailoraSrvrItem(CAppData& source)
    : m_world(std::make_unique<CQRWorldDC>()), m_data(std::make_unique<CAppData>(&source))
{
    if (CQRWorldDC* shown = source.GetWorldDC())
        m_world->SetDrawBits(shown->GetDrawBits());
    m_world->SetUnitCntrl(m_data->GetUnits());
}

std::string CTailoraSrvrItem::Serialize() { return m_data->StreamBytes(); }

bool CTailoraSrvrItem::OnDraw(platform::DC& dc, platform::Size box)
{
    CDblRect all = m_data->GetMinMaxAll();
    all.xmin -= 1.0;
    all.ymin -= 1.0;
    all.xmax += 1.0;
    all.ymax += 1.0;
    m_world->SetViewPort(platform::Rect{0, 0, box.cx, box.cy});
    m_world->SetWorldPort(all);
    const unsigned long bits = m_world->GetDrawBits();
    m_world->SetDrawBits(bits | kDrawPlain);
    m_data->SetWorldDC(m_world.get());
    m_world->GetScreen()->SetDC(&dc);
    CDblRect shown = m_world->GetActualWorldPort();
    m_world->SetInvalidRect(shown);
    m_data->Draw();
    m_world->GetScreen()->SetDC(nullptr);
    m_data->SetWorldDC(nullptr);
    m_world->SetDrawBits(bits & ~static_cast<unsigned long>(kDrawPlain));
    return true;
}

std::optional<platform::ClipboardBytes> CTailoraSrvrItem::Picture()
{
    const platform::Size side{kPictureSide, kPictureSide};
    auto picture = platform::DrawRasterPicture(side, platform::RGB(255, 255, 255),
                                               [&](platform::DC& dc) { OnDraw(dc, side); });
    if (!picture)
        return std::nullopt;
    picture->dpmX = picture->dpmY = kPixelsPerMetre;
    auto png = platform::EncodePngImage(*picture);
    if (!png)
        return std::nullopt;
    return platform::ClipboardBytes(png->begin(), png->end());
}

std::optional<platform::ClipboardBytes> CTailoraSrvrItem::VectorPicture()
{
    const platform::Size side{kPictureSide, kPictureSide};
    auto svg = platform::DrawVectorPicture(
        side, [&](platform::DC& dc) { OnDraw(dc, side); }, kPixelsPerInch);
    if (!svg)
        return std::nullopt;
    return platform::ClipboardBytes(svg->begin(), svg->end());
}

std::vector<std::pair<std::string, platform::ClipboardBytes>> CTailoraSrvrItem::Formats()
{
    std::vector<std::pair<std::string, platform::ClipboardBytes>> formats;
    const std::string stream = Serialize();
    formats.emplace_back(kTailoraClipFormat, platform::ClipboardBytes(stream.begin(), stream.end()));
    if (auto png = Picture())
        formats.emplace_back(platform::kClipboardPictureFormat, std::move(*png));
    if (auto svg = VectorPicture())
        formats.emplace_back(platform::kClipboardVectorFormat, std::move(*svg));
    return formats;
}

}  // namespace tailora
