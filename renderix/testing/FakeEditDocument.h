#pragma once
// A made-to-measure document as the variable grid, the in-place editor and the dialogs
// see it: the drawable document with its own solver, whose answers to the windows are
// recorded instead of carried out (redraws, re-seams, undo steps, texts typed over labels).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/ElementArray.h"
#include "renderix/document/DocumentViews.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/devices/LogFont.h"

class CFakeEditDocument : public CDrawDocument {
public:
    CAllData* GetData() override { return this; }
    CDCMEvaluate* GetEvaluator() override { return &Eval(); }
    LOGFONT* GetFont() override { return font ? &*font : nullptr; }
    void ReSeam() override { ++reseams; }
    void RedrawView() override { ++redraws; }
    void EndEditDimText(const CGenString& text, CDimension* dimension) override
    {
        const char* c = text;
        endedTexts.emplace_back(c ? c : "", dimension);
    }
    void ClearDimSelection() override
    {
        for (int i = 0; i < GetDimensionArray()->GetSize(); ++i)
            GetDimensionArray()->GetDimension(i)->SetSelected(0);
        ++selectionClears;
    }
    void CreateDCMUndo() override { ++undoOpened; }
    void EndUndo() override { ++undoClosed; }

    // A piece whose outline is a square of side 10 at the origin; its corners, counter-
    // clockwise from the origin.
    std::vector<CPointType*> AddSquare()
    {
        CDrawElem* piece = AddPiece();
        auto* outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        std::vector<CPointType*> corners;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
            CPointInfo p(x, y);
            corners.push_back(outline->AddPoint(&p));
        }
        return corners;
    }
    // A dimension between two geometries whose expression is text.
    CDimension* AddDim(ObjectType type, CGeometry* a, CGeometry* b, const char* text, double offset = 2)
    {
        CDimension* d = GetDimensionArray()->AddNewDimension(type);
        d->set_ends(a, b);
        d->SetOffset(offset);
        d->GetExpression().SetText(CGenString(text));
        GetDimensionArray()->InvalidateDimExpressions();
        return d;
    }
    // The variables read again from the expressions, then given these values.
    void SetValues(const std::vector<std::pair<const char*, double>>& values)
    {
        GetDimensionArray()->GetVariableCount();
        for (auto [name, value] : values)
            if (CVariable* v = Var(name))
                v->SetValue(value);
    }
    CVariable* Var(const char* name)
    {
        return GetDimensionArray()->GetVariableArray()->Find(CGenString(name));
    }

    std::optional<LOGFONT> font;
    int reseams = 0, redraws = 0, selectionClears = 0, undoOpened = 0, undoClosed = 0;
    std::vector<std::pair<std::string, CDimension*>> endedTexts;
};
