#pragma once
// The made-to-measure style of the Renderix benchmarks: 100 pieces of 50 points (a closed
// outline, a curve point and a grade point in five), 300 dimensions of the distance kinds
// between their points, each piece's three across pairs of points of their own (so that,
// given what they measure, they hold together).
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/ElementArray.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/drawables/DrawDocument.h"
#include "resources/renderix_res/renderix_res.h"

namespace benchstyle {

constexpr int kPieces = 100, kPoints = 50, kDims = 300;

// `pieces` pieces (ten to a row) and `dims` dimensions, as above.
inline void Style(CDrawDocument& doc, int pieces = kPieces, int dims = kDims)
{
    for (int k = 0; k < pieces; ++k) {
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
    for (int j = 0; j < dims; ++j) {
        auto* outline = static_cast<CContour*>(doc.GetElementArray()->GetElement(j % pieces)->GetObj(0));
        CDimension* d = doc.GetDimensionArray()->AddNewDimension(kinds[j % 3]);
        const int from = (j * 7 + 17 * (j / pieces)) % kPoints;
        d->set_ends(outline->GetP(from), outline->GetP((from + 12) % kPoints));
        d->SetOffset(2);
    }
}

inline bool Solved(CDrawDocument& doc)
{
    return std::string(doc.GetDCM().GetStatusLine()).find(CDCMEvaluate::kFailedText) == std::string::npos;
}

// The style with its dimensions holding what they measure, solved; false when the solve
// fails (a benchmark of failed solves times nothing the user does).
inline bool Measured(CDrawDocument& doc, int pieces = kPieces, int dims = kDims)
{
    Style(doc, pieces, dims);
    CDimensionArray* all = doc.GetDimensionArray();
    all->SetAllIDs();
    all->SetGeomIDs();
    all->ReadAllVariables();
    for (int i = 0; i < all->GetSize(); ++i)
        all->GetDimension(i)->SetValue(all->GetDimension(i)->GetValueFromGeoms(0));
    doc.GetDCM().Invalidate();
    doc.GetDCM().Re_Eval();
    return Solved(doc);
}

// The library started on the Qt backend, and a 1920x1080 picture showing the style's
// 300 by 300 centimetres through a world context.
struct Screen {
    Screen()
    {
        static int argc = 1;
        static char arg0[] = "renderix_bench";
        static char* argv[] = {arg0, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::headless::Install();
        platform::qt::Install(argc, argv);
        LoadRenderixRes();
        RenderixApp().InitInstance();
        world = std::make_unique<CQRWorldDC>();
        world->GetScreen()->SetDC(&picture);
        world->SetViewPort(platform::Rect{0, 0, 1920, 1080});
        world->SetWorldPort(CDblRect(0, 0, 300, 300));
        CDblRect all = world->GetActualWorldPort();
        world->SetInvalidRect(all);
    }
    ~Screen() { world->GetScreen()->SetDC(nullptr); }
    platform::qt::RasterDC picture{1920, 1080, platform::RGB(0, 0, 0)};
    std::unique_ptr<CQRWorldDC> world;
};

}  // namespace benchstyle
