// cus-render FILE --png OUT [--bits HEX] [--pdf OUT]: draws a made-to-measure document
// through the world drawing context into a picture (and a PDF page). A document that
// does not load draws nothing: the reader's error goes to stderr and the exit code is 1.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/headless.h"
#include "platform/qt/RasterDC.h"
#include "platform/qt/QtBackend.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/ui/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

int Usage()
{
    std::fprintf(stderr, "usage: cus-render FILE --png OUT [--bits HEX] [--pdf OUT]\n");
    return 2;
}

// The document's extent, a little wider, on the given surface.
void Draw(CDrawDocument& doc, platform::DC& target, unsigned long bits)
{
    CQRWorldDC world;
    world.GetScreen()->SetDC(&target);
    world.SetDrawBits(bits);
    world.SetUnitCntrl(doc.GetUnits());
    world.SetViewPort(platform::Rect{0, 0, kWidth, kHeight});
    CDblRect extent;
    doc.GetElementArray()->GetMinMax(extent);
    const double margin = 0.05 * (extent.Width() + extent.Height()) + 1;
    CDblRect port(extent.xmin - margin, extent.ymin - margin, extent.xmax + margin, extent.ymax + margin);
    world.SetWorldPort(port);
    CDblRect all = world.GetActualWorldPort();
    world.SetInvalidRect(all);
    doc.Draw(world);
    world.GetScreen()->SetDC(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string in = argv[1], png, pdf;
    unsigned long bits = kDefaultDrawBits;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (a == "--png")
            png = argv[++i];
        else if (a == "--pdf")
            pdf = argv[++i];
        else if (a == "--bits")
            bits = std::strtoul(argv[++i], nullptr, 16);
        else
            return Usage();
    }
    if (png.empty())
        return Usage();
    platform::headless::Install();
    LoadRenderixRes();
    if (!RenderixApp().InitInstance()) {
        std::fprintf(stderr, "cus-render: renderix_res is missing\n");
        return 1;
    }
    CDrawDocument doc;
    double version = 0;
    if (!doc.Load(in.c_str(), version)) {
        std::fprintf(stderr, "cus-render: %s: %s\n", in.c_str(),
                     doc.GetLoadError().empty() ? "cannot be read" : doc.GetLoadError().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    platform::qt::RasterDC picture(kWidth, kHeight, platform::RGB(0, 0, 0));
    Draw(doc, picture, bits);
    if (!picture.SavePng(png)) {
        std::fprintf(stderr, "cus-render: cannot write %s\n", png.c_str());
        return 1;
    }
    if (!pdf.empty()) {
        platform::qt::PdfDC page(pdf, kWidth, kHeight, 96, "cus-render");
        if (!page.IsOk())
            return 1;
        Draw(doc, page, bits);
        if (!page.Finish()) {
            std::fprintf(stderr, "cus-render: cannot write %s\n", pdf.c_str());
            return 1;
        }
    }
    return 0;
}
