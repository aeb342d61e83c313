#pragma once
// A graded design with everything an exchange drawing has to carry: four sizes with the
// base third, a front with seam allowance, a dart, notches of three kinds, an internal
// line, a cut-out, a sew line, a quality line, two drill holes and a text, and a facing
// of two pieces in another material. Built through the model and saved as a design file,
// so that a program test can open it as a person would.

#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SavedDesign.h"

namespace gradedjacket {

// Attribute codes of the internal elements: the last digit gives the element's kind.
constexpr int CutOutCode = 10000, DrillCode = 10002, DrillCircleCode = 10003, SewLineCode = 10006,
              InternalLineCode = 10007, QualityLineCode = 10008;

struct Spec {
    double x, y, gx, gy;  // base position, step per size away from the base
    bool curve;
};

inline Celement* AddPiece(const std::string& name, const std::string& code, const std::string& material,
                          int quantity, const std::vector<Spec>& points, double seam)
{
    std::vector<CPointSpec> specs;
    for (const Spec& s : points)
        specs.push_back({s.x, s.y, s.gx, s.gy, s.curve ? 1 : 0});
    Celement* piece = NewGradedPiece(specs);
    if (seam > 0)
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetSeamWidth(seam);
    piece->SetName(name);
    piece->SetCode(code);
    piece->SetQuantity(quantity);
    piece->SetMaterial(material);
    piece->SetBufferMode(PieceBufferNone);
    piece->SetGrainLine({points[0].x + 3.0, points[0].y + 8.0, points[0].x + 3.0, points[0].y + 18.0});
    piece->EnsureClockwise(0);
    Design().PieceArray->AddPiece(piece);
    return piece;
}

inline void AddSpecial(Celement& piece, const CSpecialData& data)
{
    if (Cspecial_list* special = CreateSpecialFromData(data)) {
        piece.AddSpecial(special, 0, 0, 0, 1);
        delete special;
    }
}

// The design replaces the document; the front is piece 0, the facing piece 1.
inline void Build()
{
    ClearDesign(0, 0, 0);
    SetObjectIdCounter(GetStartObjectId());
    CDesignContext& d = Design();
    const char* sizes[] = {"36", "38", "40", "42"};
    d.SizeCount = 4;
    d.BaseSizeIndex = 2;
    for (int i = 0; i < d.SizeCount; ++i) {
        d.SizeTable[i].SetName(sizes[i]);
        d.SizeTable[i].enabled = 1;
    }
    DesignRecords().DesignName = "Graded jacket";

    Celement* front = AddPiece("Jacket front", "JF1", "Wool", 2,
                               {{0, 0, 0, 0, false},
                                {0, 50, 0, 1.0, false},
                                {28, 50, 1.0, 1.0, false},
                                {30, 32, 1.0, 0.6, true},
                                {31, 20, 1.0, 0.4, false},
                                {30, 0, 0.8, 0, false},
                                {17, 0, 0.5, 0, false},
                                {11, 0, 0.3, 0, false}},
                               1.0);
    // The dart between the two points of the hem, its tip 12 cm up.
    CreateDart(front->GetPointAt(6), front->GetPointAt(7), 1, 14, 12, front, DartDrillNone, 0, 0, -1, "Dart");
    AddNotchAtPoint(*front, 1, NotchKindV);
    AddNotchAtPoint(*front, 4, NotchKindT);
    AddNotchAtPoint(*front, 2, NotchKindBox);
    CSpecialData line;
    line.kind = SpecialDataLine;
    line.code = InternalLineCode;
    line.x = 5, line.y = 40, line.value3 = 12, line.value4 = 40;
    AddSpecial(*front, line);
    AddInternalContour(*front, {{20, 24}, {20, 28}, {24, 28}, {24, 24}}, true)->SetAttributeCode(CutOutCode);
    AddInternalContour(*front, {{3, 5}, {3, 45}}, false)->SetAttributeCode(SewLineCode);
    AddInternalContour(*front, {{20, 10}, {25, 15}}, false)->SetAttributeCode(QualityLineCode);
    CSpecialData drill;
    drill.kind = SpecialDataButton;
    drill.x = 22, drill.y = 38, drill.value5 = DrillCode, drill.value6 = 0.3;
    AddSpecial(*front, drill);
    CSpecialData circle;
    circle.kind = SpecialDataCircle;
    circle.code = DrillCircleCode;
    circle.x = 8, circle.y = 30, circle.value5 = 0.5;
    AddSpecial(*front, circle);
    CSpecialData text;
    text.kind = SpecialDataText;
    text.x = 6, text.y = 20, text.value5 = 1.0, text.text = "Jacket front";
    AddSpecial(*front, text);

    Celement* facing = AddPiece("Facing", "FC1", "Lining", 2,
                                {{0, 0, 0, 0, false},
                                 {0, 20, 0, 0.5, false},
                                 {6, 23, 0.3, 0.5, true},
                                 {10, 20, 0.5, 0.5, false},
                                 {10, 0, 0.5, 0, false}},
                                0.0);
    AddNotchAtPoint(*facing, 3, NotchKindV);

    const int modified = d.DocumentModified;
    for (int i = 0; i < d.PieceArray->GetSize(); ++i)
        RebuildBaseLine(*d.PieceArray->GetAt(i));
    d.DocumentModified = modified;
    d.CurrentPieceIndex = 0;
}

// Built and saved at the path; the file is not held open.
inline bool Write(const std::string& path)
{
    Build();
    return SaveBuiltDesign(path);
}

}  // namespace gradedjacket
