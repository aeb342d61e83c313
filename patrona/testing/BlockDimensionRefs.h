#pragma once
// A block dimension over points of a piece by index: the internal element whose point
// references follow a renumbering of the piece's points (and go with a point they name).

#include <vector>

#include "patrona/internals/Dimensions.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/ReplaceSpecials.h"

// Replaces the piece's internal elements by one block dimension over the points.
inline CspBlockDim* AddBlockDimension(Celement& piece, const std::vector<int>& points)
{
    std::vector<CPdElemPoint> elements;
    for (int i : points)
        elements.emplace_back(&piece, 0, i);
    auto* dim = new CspBlockDim(CPdBlockRule(1, std::move(elements)), &piece, nullptr, "", "");
    ReplaceSpecials(piece, dim);
    return dim;
}

// The point indices the piece's block dimensions refer to, in order.
inline std::vector<int> ReferencedPoints(const Celement& piece)
{
    std::vector<int> indices;
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (const auto* dim = dynamic_cast<const CspBlockDim*>(s))
            for (const CPdElemPoint& e : dim->GetRule().GetElements())
                indices.push_back(e.GetIndex());
    return indices;
}
