#pragma once
// What a design file keeps of the design in the document, as lines to compare: the sizes,
// and every piece (its linked piece too) with its names, quantity, notch and internal
// element counts and every point at every size (DesignDigest), or only the counts
// (DesignShapeDigest).

#include <cstdio>
#include <string>
#include <vector>

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"

// A piece's points, notches and internal elements counted.
inline std::string PieceShape(const Celement& piece)
{
    return std::to_string(piece.GetPointCount()) + " points, " + std::to_string(NotchCount(piece)) +
           " notches, " + std::to_string(SpecialCount(piece)) + " internal";
}

// decimals: how many places of each coordinate count (a design file keeps single precision).
inline void AddPieceDigest(std::vector<std::string>& out, Celement& piece, int decimals = 6)
{
    out.push_back(piece.GetName() + "|" + piece.GetCode() + "|" + piece.GetMaterial() + "|" +
                  std::to_string(piece.GetQuantity()) + "|" + PieceShape(piece));
    for (int k = 0; k < piece.GetPointCount(); ++k)
        for (int q = 0; q < Design().SizeCount; ++q) {
            double x = 0, y = 0;
            piece.GetPointAt(k)->GetXYAtSize(q, &x, &y);
            char text[64];
            std::snprintf(text, sizeof text, "%.*f,%.*f", decimals, x, decimals, y);
            out.push_back(text);
        }
}

inline std::vector<std::string> DesignDigest(int decimals = 6)
{
    const CDesignContext& d = Design();
    std::vector<std::string> out;
    std::string sizes = "sizes";
    for (int i = 0; i < d.SizeCount; ++i)
        sizes += std::string(" ") + d.SizeTable[i].GetName();
    out.push_back(sizes + " base " + std::to_string(d.BaseSizeIndex));
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i) {
        Celement& piece = *d.PieceArray->GetAt(i);
        AddPieceDigest(out, piece, decimals);
        if (Celement* linked = piece.GetLinkedPiece()) {
            out.push_back("linked:");
            AddPieceDigest(out, *linked, decimals);
        }
    }
    return out;
}

// The design's shape only, what damage can take away without changing a value read: the
// sizes, and each piece's (and linked piece's) points, notches and internal elements.
inline std::vector<std::string> DesignShapeDigest()
{
    const CDesignContext& d = Design();
    std::vector<std::string> out{std::to_string(d.SizeCount) + " sizes"};
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i) {
        Celement& piece = *d.PieceArray->GetAt(i);
        out.push_back("piece: " + PieceShape(piece));
        if (Celement* linked = piece.GetLinkedPiece())
            out.push_back("linked: " + PieceShape(*linked));
    }
    return out;
}
