// The piece dialogs at full size: Global Info's buffer Apply over 300 and 3,000 records
// with a placed copy each (target under 3 s at 3,000, and linear: the counter
// "ratio_to_300" at most 1.2 x 10 at 3,000; "vs_geos" is our time over GEOS buffering the
// same outlines with mitred corners), filling the pieces list with 3,000 rows (target
// under 100 ms) and the pattern editor's preview of a 2,000-point piece (target within
// 16 ms). The marker and the dialogs are built once, outside the timing.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "bench/PeerRatio.h"
#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/dialogs/PatternEditor.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceListDock.h"
#include "platform/StateReset.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/qt/RasterDC.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using namespace laymor;

// A garment-like outline of n points round (cx, cy): a wavy ellipse.
std::vector<InterfacePoint> Wavy(int n, double rx, double ry)
{
    std::vector<InterfacePoint> o;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        const double w = 1.0 + 0.05 * std::sin(7 * t);
        o.push_back({rx * w * std::cos(t), ry * w * std::sin(t)});
    }
    return o;
}

PieceRecord* Record(const std::vector<InterfacePoint>& outline)
{
    PieceRecord* r = NewPieceRecord();
    InitPieceRecord(r, static_cast<int>(outline.size()));
    std::copy(outline.begin(), outline.end(), r->points.begin());
    r->styleIndex = 0;
    r->sizeIndex = 0;
    r->quantity = 2;
    UpdatePieceGeometry(r);
    ShrinkPieceRecord(r);
    return r;
}

// A marker of `pieces` records of 40 points, each placed once.
void FillMarker(int pieces)
{
    platform::ResetRegisteredState();
    MarkerState& m = Marker();
    m.MarkerLength = 100000;
    m.MarkerWidth = 150;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 100000, 0, 150, 0};
    const std::vector<InterfacePoint> outline = Wavy(40, 8, 5);
    for (int i = 0; i < pieces; ++i) {
        PieceRecord* p = Record(outline);
        AppendPiece(p);
        PlacedItem item;
        item.piece = p;
        item.transform.dx = 20.0 * (i / 7) + 10;
        item.transform.dy = 20.0 * (i % 7) + 10;
        UpdateItemBounds(AppendPlacedItem(item), 0);
    }
}

struct Resources {
    Resources()
    {
        platform::headless::Install();
        platform::SetMessageSink(
            [](const std::string&, const std::string&, unsigned) { return platform::IDYES; });
    }
    platform::ResourceScope scope{LoadLaymorRes()};
};

double Seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One buffer Apply of the whole marker, the width alternating so that every Apply buffers.
struct BufferScene {
    explicit BufferScene(int pieces)
    {
        FillMarker(pieces);
        dialog.Create(kGlobalInfoTemplate, nullptr);
    }
    ~BufferScene() { dialog.DestroyWindow(); }
    void Apply()
    {
        width = width == 1.0 ? 1.5 : 1.0;
        dialog.SetDlgItemText(IdcGlobalBuffer, width == 1.0 ? "1" : "1.5");
        dialog.SendCommand(IdcGlobalAround);
        dialog.SendCommand(IdcGlobalBufferApply);
    }
    CGlobalInfoDlg dialog{nullptr};
    double width = 1.5;
};

void BM_GlobalBufferApply(benchmark::State& state)
{
    Resources resources;
    const int pieces = static_cast<int>(state.range(0));
    double small = 0.0;
    {
        BufferScene scene(300);
        scene.Apply();
        small = Seconds([&] { scene.Apply(); });
    }
    BufferScene scene(pieces);
    scene.Apply();
    double large = 0.0;
    for (auto _ : state)
        large = Seconds([&] { scene.Apply(); });
    state.counters["ratio_to_300"] = small > 0 ? large / small : 0.0;
    // GEOS buffering the same outlines.
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> shapes;
    const std::vector<InterfacePoint> outline = Wavy(40, 8, 5);
    for (int i = 0; i < pieces; ++i) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(outline.size() + 1), 2);
        for (std::size_t k = 0; k <= outline.size(); ++k)
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(k), outline[k % outline.size()].x,
                                 outline[k % outline.size()].y);
        shapes.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
    }
    state.counters["vs_geos"] = benchpeer::RatioToPeer(
        [&] { scene.Apply(); },
        [&] {
            for (GEOSGeometry* g : shapes)
                GEOSGeom_destroy_r(
                    h, GEOSBufferWithStyle_r(h, g, 1.0, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 4.0));
        });
    for (GEOSGeometry* g : shapes)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
}
BENCHMARK(BM_GlobalBufferApply)->Arg(300)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FillPiecesList(benchmark::State& state)
{
    Resources resources;
    FillMarker(3000);
    ClassicLayer().ResourceModule = LoadLaymorRes();
    CPieceListDock dock;
    if (!dock.CreatePieceListBar(nullptr) || dock.Grid() == nullptr) {
        state.SkipWithError("no pieces list");
        return;
    }
    for (auto _ : state)
        dock.RefreshPieceList(0);
    state.SetItemsProcessed(state.iterations() * 3000);
    dock.DestroyWindow();
}
BENCHMARK(BM_FillPiecesList)->Unit(benchmark::kMillisecond);

void BM_PatternPreviewRepaint(benchmark::State& state)
{
    Resources resources;
    FillMarker(0);
    PieceRecord* p = Record(Wavy(2000, 40, 25));
    AppendPiece(p);
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    dialog.Create(std::string("EDIT_PATTERN"), nullptr);
    const platform::Rect frame = dialog.GetDlgItem(IdcPatternPreview)->GetClientRect();
    platform::qt::RasterDC dc(frame.Width(), frame.Height());
    dialog.SendCommand(IdcPatternBuffer);
    for (auto _ : state) {
        platform::DrawItem item;
        item.ctlId = IdcPatternPreview;
        item.dc = &dc;
        item.rcItem = frame;
        dialog.OnDrawItem(item);
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_PatternPreviewRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
