#pragma once
// The editor document with its arrays made at once, for the tools, the benchmarks and
// the tests that build a style in code and draw it on a context they hold.
#include "renderix/document/AppData.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/drawables/DrawPiece.h"

class CDrawDocument : public CAppData {
public:
    CDrawDocument() { CreateObjects(); }

    CDrawLineArray* Lines() { return GetLines(); }
    CUIStitchArr* Stitches() { return GetStitches(); }
    CDrawElem* AddPiece() { return static_cast<CDrawElem*>(GetElementArray()->AddNewElem()); }
    CDCMEvaluate& Eval() { return GetDCM(); }

    // Each dimension and its variable made to hold what the geometry measures, so that a
    // style built in code solves as it lies.
    void HoldAsDrawn()
    {
        CDimensionArray* dims = GetDimensionArray();
        dims->ReadAllVariables();
        for (int i = 0; i < dims->GetSize(); ++i) {
            CDimension* d = dims->GetDimension(i);
            const double measured = d->GetValueFromGeoms(1);
            if (d->GetType() == OBJ_DIMX || d->GetType() == OBJ_DIMY || d->GetType() == OBJ_DIMXY)
                d->GetExpression().SetNewVal(measured);
            if (d->IsSingleVar())
                d->GetExpression().ExpressionValChange(measured);
        }
    }

    // Pieces (with their stitched segments), construction lines and dimensions, as the
    // draw bits say, on dc.
    void Draw(CQRWorldDC& dc)
    {
        SetWorldDC(&dc);
        DrawParts();
    }
};
