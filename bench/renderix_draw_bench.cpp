// The full redraw of a made-to-measure style as its view draws it: 100 pieces of 50
// points (a closed outline, a curve point and a grade point in five), 300 dimensions
// of the distance kinds between their points with labels, into a 1920x1080 picture
// through the world drawing context on the screen device.
//
// The peer is Patrona's board paint of the same outlines, bench/patrona_board_paint_bench
// (Cached100x20: 100 pieces of 50 points through the board's paint); the goal is at most
// 1.5 times its time.
//
// Figures (2027-01-02, one core by taskset, shared machine, medians of three): 1.98 to
// 2.06 ms a redraw; the peer's Cached100x20 in the same minutes 2.97 ms (it draws 20 sizes
// of each outline, this one the base size): 0.7 times the peer, the goal 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "datrix/Contour.h"
#include "datrix/ElementArray.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

constexpr int kPieces = 100, kPoints = 50, kDims = 300;

void Style(CDrawDocument& doc)
{
    for (int k = 0; k < kPieces; ++k) {
        CDrawElem* piece = doc.AddPiece();
        auto* outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        const double cx = (k % 10) * 30.0 + 15, cy = (k / 10) * 30.0 + 15;
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * M_PI * i / kPoints, r = 10 + 2 * std::sin(5 * a);
            CPointInfo p(cx + r * std::cos(a), cy + r * std::sin(a));
            auto* q = static_cast<CPointInfo*>(outline->AddPoint(&p));
            q->SetGradePoint(i % 5 == 0);
            q->SetCurvePoint(i % 5 == 2);
        }
        outline->SetClosed(1);
    }
    doc.SetAllIDs();
    const ObjectType kinds[] = {OBJ_DIMX, OBJ_DIMY, OBJ_DIMXY};
    for (int j = 0; j < kDims; ++j) {
        auto* outline = static_cast<CContour*>(doc.GetElementArray()->GetElement(j % kPieces)->GetObj(0));
        CDimension* d = doc.GetDimensionArray()->AddNewDimension(kinds[j % 3]);
        d->set_ends(outline->GetP((j * 7) % kPoints), outline->GetP((j * 7 + 12) % kPoints));
        d->SetOffset(2);
    }
}

void BM_FullRedraw(benchmark::State& state)
{
    static int argc = 1;
    static char arg0[] = "renderix_draw_bench";
    static char* argv[] = {arg0, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::headless::Install();
    platform::qt::Install(argc, argv);
    LoadRenderixRes();
    RenderixApp().InitInstance();
    CDrawDocument doc;
    Style(doc);
    platform::qt::RasterDC picture(1920, 1080, platform::RGB(0, 0, 0));
    CQRWorldDC world;
    world.GetScreen()->SetDC(&picture);
    world.SetUnitCntrl(doc.GetUnits());
    world.SetViewPort(platform::Rect{0, 0, 1920, 1080});
    world.SetWorldPort(CDblRect(0, 0, 300, 300));
    CDblRect all = world.GetActualWorldPort();
    world.SetInvalidRect(all);
    doc.Draw(world);
    for (auto _ : state) {
        doc.Draw(world);
        benchmark::ClobberMemory();
    }
    world.GetScreen()->SetDC(nullptr);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
