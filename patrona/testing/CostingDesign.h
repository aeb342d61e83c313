#pragma once
// A design small enough to cost by hand: two boxes graded over the sizes S, M and L (base
// M), a front of 10 by 20 cut once that widens by 1 cm a size (areas 180, 200 and 220
// square centimetres) and a pocket of 4 by 5 cut twice that grows 1 cm longer a size
// (16, 20 and 24). Built through the model; saved as a design file for a program test.

#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/SavedDesign.h"

namespace costingdesign {

inline Celement* AddBox(const std::string& name, const std::string& material, int quantity, double w,
                        double h, double gw, double gh)
{
    Celement* piece =
        NewGradedPiece({{0, 0, 0, 0, 0}, {0, h, 0, gh, 0}, {w, h, gw, gh, 0}, {w, 0, gw, 0, 0}});
    piece->SetName(name);
    piece->SetMaterial(material);
    piece->SetQuantity(quantity);
    piece->SetBufferMode(PieceBufferNone);
    piece->EnsureClockwise(0);
    Design().PieceArray->AddPiece(piece);
    return piece;
}

// The design replaces the document; the front is piece 0, the pocket piece 1.
inline void Build()
{
    ClearDesign(0, 0, 0);
    CDesignContext& d = Design();
    const char* sizes[] = {"S", "M", "L"};
    d.SizeCount = 3;
    d.BaseSizeIndex = 1;
    for (int i = 0; i < d.SizeCount; ++i) {
        d.SizeTable[i].SetName(sizes[i]);
        d.SizeTable[i].enabled = 1;
    }
    DesignRecords().DesignName.clear();
    AddBox("Front", "Cotton", 1, 10, 20, 1, 0);
    AddBox("Pocket", "Lining", 2, 4, 5, 0, 1);
    d.CurrentPieceIndex = 0;
}

// Built and saved at the path; the file is not held open.
inline bool Write(const std::string& path)
{
    Build();
    return SaveBuiltDesign(path);
}

}  // namespace costingdesign
