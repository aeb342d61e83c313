// Drawing the darts of a piece: 30 darts on a 120-point outline, every size of 20, into a
// target that only counts its calls (the cost of the dart geometry, not of a device).
//
// Last figures (2026-12, shared machine): about 0.3 ms for the 30 darts over 20 sizes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/notches/Dart.h"
#include "patrona/output/DartDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 20;
constexpr int Darts = 30;
// Dart k uses points 4k to 4k + 2, leaving one plain point before the next dart. The last starts
// at 116 and reaches 118 of 0 to 119, so none wraps past the outline's end.
constexpr int PointsPerDart = 4;

class CountingTarget : public CDrawTarget {
public:
    CountingTarget() : CDrawTarget(View()) {}
    // A function-local static, because the base class is constructed before this class's members:
    // a mapping held as a member would not exist yet when the constructor passes it on.
    static const CDeviceMapping& View()
    {
        static const CDeviceMapping view;
        return view;
    }
    void LineToWorld(double, double, int) override { ++calls; }
    void MoveToWorld(double, double) override { ++calls; }
    void EllipseWorld(double, double, double, double) override { ++calls; }
    long calls = 0;
};

void DrawDarts(benchmark::State& state)
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    // Index 10, where the scale below is exactly 1, so the base size agrees with the positions the
    // points are appended at.
    Design().BaseSizeIndex = Sizes / 2;
    {
        // The inner block destroys the piece and the target before the closing reset of the shared
        // state.
        Celement piece;
        const int n = Darts * PointsPerDart;
        for (int i = 0; i < n; ++i) {
            const double a = -2.0 * std::numbers::pi * i / n;
            CContourPoint* p = piece.AppendNewPoint(40.0 * std::cos(a), 40.0 * std::sin(a));
            for (int s = 0; s < Sizes; ++s)
                p->SetXYAtSize(s, 40.0 * (1.0 + 0.01 * (s - Sizes / 2)) * std::cos(a),
                               40.0 * (1.0 + 0.01 * (s - Sizes / 2)) * std::sin(a));
        }
        for (int k = 0; k < Darts; ++k) {
            CContourPoint* start = piece.GetPointAt(k * PointsPerDart);
            // The angle of point 4k + 1, midway between the dart's first point and the one two
            // further on.
            const double a = -2.0 * std::numbers::pi * (k * PointsPerDart + 1) / n;
            CDartRecord r;
            for (int s = 0; s < Sizes; ++s) {
                // The same place in every size while the outline's radius runs from 36 (size 0) to
                // 43.6 (size 19), so the depth grows from 2 to 9.6.
                r.x.SetAt(s, 34.0 * std::cos(a));
                r.y.SetAt(s, 34.0 * std::sin(a));
            }
            r.pointOffset = 2;
            // Alternating gives 15 darts of each mode.
            r.drillMode = k % 2 ? DartDrillDrill : DartDrillAux;
            r.drillRadius = 0.25;
            r.drillDistance = 1.0;
            start->SetFirstAttached(new Cmatper(r));
        }
        CountingTarget target;
        for (auto _ : state) {
            for (int k = 0; k < Darts; ++k) {
                CContourPoint* start = piece.GetPointAt(k * PointsPerDart);
                // The cast holds because the loop above put a Cmatper first on each of these
                // points.
                const auto* dart = static_cast<const Cmatper*>(start->GetFirstAttached());
                for (int s = 0; s < Sizes; ++s)
                    DrawDartSymbols(*dart, target, piece, *start, s, 0.1);
            }
            benchmark::DoNotOptimize(target.calls);
        }
        // One item is one dart in one size, 600 an iteration; the reported time is for all 600.
        state.SetItemsProcessed(state.iterations() * Darts * Sizes);
    }
    ResetPatronaState();
}
BENCHMARK(DrawDarts)->Unit(benchmark::kMicrosecond);

}  // namespace
