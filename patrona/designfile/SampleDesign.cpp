/*
 * Builds whole designs in memory from literal point lists and formulas, replacing the current
 * document. Clearing the document and filling the size table come first, because pieces are graded
 * against the size count and base index in the shared design context. A piece is then made from
 * its points and put into the piece array, and after that it gets its notches, lines and texts.
 * The design can then be saved, or shown on the board in its sizes.
 */
#include "patrona/designfile/SampleDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

// `base` is an index into `sizes`, so {"S", "M", "L"} with 1 makes M the base. The size table
// needs a slot for each name, as the loop fills one per name.
void StartDesign(const char* name, const std::vector<std::string>& sizes, int base)
{
    ClearDesign(0, 0, 0);
    // Set back before the first piece is made, so that the ids do not run on from the previous
    // document.
    SetObjectIdCounter(GetStartObjectId());
    CDesignContext& d = Design();
    d.SizeCount = static_cast<int>(sizes.size());
    d.BaseSizeIndex = base;
    for (int i = 0; i < d.SizeCount; ++i) {
        d.SizeTable[i].SetName(sizes[static_cast<size_t>(i)].c_str());
        d.SizeTable[i].enabled = 1;
    }
    DesignRecords().DesignName = name;
}

// Needs at least one point, since points[0] is read before the loop. The pointer returned is the
// piece now in the design's array: callers add to it in place and do not delete it.
Celement* AddPiece(const std::string& name, const std::string& code, int quantity,
                   const std::vector<CPointSpec>& points)
{
    Celement* piece = NewGradedPiece(points);
    piece->SetName(name);
    piece->SetCode(code);
    piece->SetQuantity(quantity);
    piece->SetMaterial("Cotton");
    piece->SetBufferMode(PieceBufferNone);
    double x0 = points[0].x, x1 = points[0].x;
    for (const CPointSpec& s : points) {
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
    }
    piece->SetGrainLine({x0 + 2.0, points[0].y + 5.0, x1 - 2.0, points[0].y + 5.0});
    // The point lists already run clockwise, so the point numbers given to AddNotchAtPoint
    // afterwards still mean the points as listed.
    piece->EnsureClockwise(0);
    Design().PieceArray->AddPiece(piece);
    return piece;
}

void AddSpecial(Celement& piece, CSpecialData data)
{
    // The chain takes a copy (with the same id).
    if (Cspecial_list* special = CreateSpecialFromData(data)) {
        piece.AddSpecial(special, 0, 0, 0, 1);
        delete special;
    }
}

// The far end of the line travels in value3 and value4. The code has a nonzero ten-thousands
// digit, which marks it as one in today's form (see UpgradeAttributeCode).
void AddLine(Celement& piece, double x1, double y1, double x2, double y2)
{
    CSpecialData data;
    data.kind = SpecialDataLine;
    data.code = 10007;
    data.x = x1;
    data.y = y1;
    data.value3 = x2;
    data.value4 = y2;
    AddSpecial(piece, data);
}

void AddText(Celement& piece, double x, double y, const std::string& text)
{
    CSpecialData data;
    data.kind = SpecialDataText;
    data.x = x;
    data.y = y;
    data.value5 = 1.0;
    data.text = text;
    AddSpecial(piece, data);
}

}  // namespace

// The index must name a point of the piece, as the point is used without a test. The notch is
// handed to the point's list and not deleted here.
void AddNotchAtPoint(Celement& piece, int pointIndex, int kind)
{
    CContourPoint* point = piece.GetPointAt(pointIndex);
    NotchSpec spec;
    spec.kind = kind;
    spec.point = point;
    spec.x = point->GetX();
    spec.y = point->GetY();
    spec.fillSizes = Design().SizeCount;
    auto* notch = new Cnotch(spec);
    notch->Length = 0.6;
    point->GetNotches().Add(notch);
    // Hung at the base size only: the notches go onto the graded contour of every size.
    UpdateContourNotches(piece, 0);
}

// The design's sizes must be set before this runs. The caller holds the piece until it is added to
// a design.
Celement* NewGradedPiece(const std::vector<CPointSpec>& points)
{
    const CDesignContext& d = Design();
    auto* piece = new Celement();
    for (size_t i = 0; i < points.size(); ++i) {
        const CPointSpec& s = points[i];
        auto* p = new CContourPoint(s.x, s.y, 0, 0);
        p->SetCurve(s.curve);
        // A curve point is not a grade point, and the other way round.
        p->SetGradePoint(s.curve ? 0 : 1);
        p->SyncSizes();
        for (int q = 0; q < d.SizeCount; ++q)
            if (q != d.BaseSizeIndex) {
                // Steps between neighbouring sizes: outwards above the base, inwards below.
                const double sign = q > d.BaseSizeIndex ? 1.0 : -1.0;
                // A step counts from the neighbouring size nearer the base. With five sizes, base
                // index 2 and gx 0.1, sizes 0 and 1 both get -0.1, so size 0 ends 0.2 from the
                // base.
                p->SetDX(q, sign * s.gx);
                p->SetDY(q, sign * s.gy);
            }
        piece->InsertPointsAt(static_cast<int>(i), {p});
    }
    return piece;
}

void BuildSampleDesign()
{
    StartDesign("Sample top", {"S", "M", "L"}, 1);
    // Half front on the fold (x = 0), shoulder, armhole and side seam; 1 cm per size.
    Celement* front = AddPiece("Front", "F1", 1,
                               {{0, 0, 0, 0, 0},
                                {0, 60, 0, 1.0, 0},
                                {24, 60, 1.0, 1.0, 0},
                                {25, 22, 1.0, 0.5, 0},
                                {21, 12, 0.8, 0.3, 1},
                                {19, 2, 0.6, 0, 0},
                                {7, 0, 0.3, 0, 1}});
    // Point 3 is (25, 22) on the front and on the back, so the T notches of the two side seams lie
    // at the same height.
    AddNotchAtPoint(*front, 3, NotchKindT);
    AddNotchAtPoint(*front, 5, NotchKindV);
    AddLine(*front, 8, 30, 16, 30);
    AddText(*front, 6, 40, "Sample top - front");
    Celement* back = AddPiece("Back", "B1", 1,
                              {{0, 0, 0, 0, 0},
                               {0, 62, 0, 1.0, 0},
                               {24, 62, 1.0, 1.0, 0},
                               {25, 22, 1.0, 0.5, 0},
                               {22, 10, 0.8, 0.3, 1},
                               {19, 2, 0.6, 0, 0},
                               {6, 1, 0.3, 0, 1}});
    AddNotchAtPoint(*back, 3, NotchKindT);
    // A second notch on the same point: a point's list can hold several.
    AddNotchAtPoint(*back, 3, NotchKindT);
    AddText(*back, 6, 40, "Sample top - back");
    Celement* sleeve = AddPiece("Sleeve", "S1", 2,
                                {{0, 0, -0.5, 0, 0},
                                 {2, 45, -0.3, 0.8, 0},
                                 {34, 45, 0.3, 0.8, 0},
                                 {36, 0, 0.5, 0, 0},
                                 {18, -14, 0, -0.4, 1}});
    AddNotchAtPoint(*sleeve, 4, NotchKindV);
    AddLine(*sleeve, 18, 0, 18, 40);
    AddPiece("Collar", "C1", 1, {{0, 0, 0, 0, 0}, {0, 6, 0, 0, 0}, {22, 6, 0.6, 0, 0}, {22, 0, 0.6, 0, 0}});
    // Every piece the program makes carries its base line along its grain line, so that
    // putting a piece on the board finds it there and leaves the piece as it is.
    const int modified = Design().DocumentModified;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
        RebuildBaseLine(*Design().PieceArray->GetAt(i));
    // The flag goes back to its value from before the loop, so that adding the base lines does not
    // count as an edit.
    Design().DocumentModified = modified;
    Design().CurrentPieceIndex = 0;
}

// Size names count up in twos from 32, and the base is the middle one: 5 sizes give 32 to 40 with
// base index 2, named 36.
void BuildSyntheticDesign(int pieces, int points, int sizes)
{
    std::vector<std::string> names;
    for (int i = 0; i < sizes; ++i)
        names.push_back(std::to_string(32 + 2 * i));
    StartDesign("Synthetic", names, sizes / 2);
    for (int k = 0; k < pieces; ++k) {
        std::vector<CPointSpec> specs;
        // Pieces lie 60 apart in rows of 20. The radius below is at most 23, so neighbours stay at
        // least 14 apart at the base size; piece 21 (k = 20) opens the second row at (0, 60).
        const double cx = 60.0 * (k % 20);
        const double cy = 60.0 * (k / 20);
        for (int i = 0; i < points; ++i) {
            const double a = -2.0 * std::numbers::pi * i / points;  // clockwise
            const double r = 20.0 + 3.0 * std::sin(5.0 * a);
            // The grade step is 0.1 straight out from the centre. Points 0, 4, 8 and so on are
            // grade points and the rest curve points, so a piece with any points has a grade
            // point.
            specs.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0.1 * std::cos(a), 0.1 * std::sin(a),
                             i % 4 != 0});
        }
        Celement* piece = AddPiece("Piece " + std::to_string(k + 1), "P" + std::to_string(k + 1), 1, specs);
        AddNotchAtPoint(*piece, 0, NotchKindT);
        AddLine(*piece, cx - 5, cy, cx + 5, cy);
    }
}

int WriteSampleDesignFile()
{
    BuildSampleDesign();
    return SaveDesignFile("sample.dsn", SaveScopeDesign, 0, 0);
}

void ShowEveryPieceInEverySize()
{
    // Without a piece array the pieces are skipped but the sizes are still enabled. The clamp
    // keeps that second loop inside the size table.
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i) {
        array->GetAt(i)->SetOnBoard(1);
        array->GetAt(i)->Recalc(-1, 1, 0);
    }
    for (int s = 0; s < std::clamp(Design().SizeCount, 0, SizeTableSlots); ++s)
        Design().SizeTable[s].enabled = 1;
}
