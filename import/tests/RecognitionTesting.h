#pragma once
// A piece for the recognition passes: a rectangular outline flattened into the work polygon
// and an item table filled item by item, with polylines owned by the store.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace importtest {

// A notch as the item table holds it: kind, x1, y1, x2, y2, size.
using Notch = std::tuple<int, double, double, double, double, double>;

inline void ExpectPoint(double x, double y, double ex, double ey, double eps = 1e-9)
{
    EXPECT_NEAR(x, ex, eps);
    EXPECT_NEAR(y, ey, eps);
}

class PieceTest : public StoreTest {
protected:
    ImportContour* outline = nullptr;
    // The piece's notch reference length: 40 * MaxVNotchRatio capped at MaxNotchLength.
    double R = 3.0;

    void SetUp() override
    {
        StoreTest::SetUp();
        ctx.maxVNotchRatio = 0.08;
        ctx.maxNotchLength = 3.0;
        ctx.maxVNotchAngle = 115 * 3.141592653589793 / 180;
        ctx.maxVNotchNearAngle = 149 * 3.141592653589793 / 180;
        ctx.buttonRadius = 0.5;
        Outline({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
    }

    struct P {
        double x, y, radius;
    };
    // Replaces the outline's points and flattens it into the work polygon.
    void Outline(std::initializer_list<P> pts)
    {
        if (!outline)
            outline = NewImportContour(ctx);
        outline->points.clear();
        for (const P& p : pts)
            outline->points.push_back({p.x, p.y, p.radius, 0, 0});
        outline->pointCount = static_cast<int>(outline->points.size());
        outline->layer = 0;
        outline->UpdateExtents(ctx);
        outline->Flatten(ctx);
    }

    RecognitionItem& Add(int kind, double x1, double y1, double x2, double y2, double size = 0, int layer = 0)
    {
        RecognitionItem* item = AppendRecognitionItem(ctx);
        EXPECT_NE(item, nullptr);
        item->kind = kind;
        item->x1 = x1;
        item->y1 = y1;
        item->x2 = x2;
        item->y2 = y2;
        item->size = size;
        item->layer = layer;
        return *item;
    }
    RecognitionItem& Line(double x1, double y1, double x2, double y2, int layer = 0)
    {
        return Add(ItemLine, x1, y1, x2, y2, 0, layer);
    }
    RecognitionItem& Arc(double cx, double cy, double r, double a1, double a2, int layer = 0)
    {
        return Add(ItemArc, cx, cy, a1, a2, r, layer);
    }
    RecognitionItem& Point(double x, double y, double r, double code = 0)
    {
        return Add(ItemPoint, x, y, r, 0, code);
    }

    // A joined polyline through the vertices (arc values per segment, 0 when absent); a
    // closed shape carries minus its segment count, as the contour builders leave it.
    ImportPrimitive& Polyline(std::vector<std::pair<double, double>> v, std::vector<double> arcs = {},
                              bool closed = false, int layer = 0)
    {
        auto p = std::make_unique<ImportPrimitive>();
        p->kind = PrimJoined;
        p->layer = layer;
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            auto seg = std::make_unique<ImportPrimitive>();
            seg->kind = PrimLine;
            seg->x1 = v[i].first;
            seg->y1 = v[i].second;
            seg->x2 = v[i + 1].first;
            seg->y2 = v[i + 1].second;
            seg->arcValue = i < arcs.size() ? arcs[i] : 0;
            seg->layer = layer;
            p->segments.push_back(std::move(seg));
        }
        const int k = static_cast<int>(p->segments.size());
        p->segmentCount = closed ? -k : k;
        p->x1 = v.front().first;
        p->y1 = v.front().second;
        p->x2 = v.back().first;
        p->y2 = v.back().second;
        store.primitives.push_back(std::move(p));
        return *store.primitives.back();
    }
    RecognitionItem& PolylineItem(std::vector<std::pair<double, double>> v, std::vector<double> arcs = {},
                                  bool closed = false, int layer = 0)
    {
        ImportPrimitive& p = Polyline(std::move(v), std::move(arcs), closed, layer);
        RecognitionItem& item = Add(ItemPolylineRef, p.x1, p.y1, p.x2, p.y2, 0, layer);
        item.source = &p;
        return item;
    }

    RecognitionItem& Item(int i) { return store.items[i]; }
    std::vector<int> Kinds() const
    {
        std::vector<int> k;
        for (const RecognitionItem& item : store.items)
            k.push_back(item.kind);
        return k;
    }
    // The table holds exactly these notches, in any order.
    void ExpectNotches(std::vector<Notch> expected) const
    {
        std::vector<Notch> found;
        for (const RecognitionItem& n : store.items)
            found.emplace_back(n.kind, n.x1, n.y1, n.x2, n.y2, n.size);
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), expected.size());
        for (size_t k = 0; k < found.size(); ++k) {
            const auto& [kind, x1, y1, x2, y2, size] = found[k];
            const auto& [ekind, ex1, ey1, ex2, ey2, esize] = expected[k];
            EXPECT_EQ(kind, ekind);
            ExpectPoint(x1, y1, ex1, ey1);
            ExpectPoint(x2, y2, ex2, ey2);
            EXPECT_NEAR(size, esize, 1e-9);
        }
    }
    // The item table and the context's feature count move together.
    void ExpectCountsConsistent(int featuresBefore, int itemsBefore) const
    {
        EXPECT_EQ(store.itemCount, static_cast<int>(store.items.size()));
        EXPECT_EQ(ctx.featureCount - featuresBefore, store.itemCount - itemsBefore);
        EXPECT_LE(store.itemCount, MaxRecognitionItems);
    }
};

inline int WorkCount(const ImportStore& s) { return static_cast<int>(s.workX.size()); }

}  // namespace importtest
