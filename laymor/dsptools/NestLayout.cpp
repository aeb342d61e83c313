#include "laymor/dsptools/NestLayout.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace laymor {

int RotationAllowanceOfTurns(const std::vector<double>& angles)
{
    const int ways = NestRotations(angles);
    return ways == 4 ? 3 : ways;
}

MarkerLayout NestLayout(const NestInstance& instance, const NestResult& result, const std::string& name)
{
    MarkerLayout layout;
    layout.name = instance.name.empty() ? name : instance.name;
    layout.styleName = layout.name;
    layout.sizeName = "M";
    layout.width = instance.height;
    layout.length = result.length;
    std::map<int, int> pieceOfItem;
    for (const NestItem& item : instance.items) {
        MarkerLayoutPiece piece;
        piece.name = "P" + std::to_string(item.id);
        for (const NPoint& p : item.ring)
            piece.outline.push_back({p.x, p.y});
        piece.quantity = item.demand;
        piece.rotationAllowance = RotationAllowanceOfTurns(item.angles);
        pieceOfItem[item.id] = static_cast<int>(layout.pieces.size());
        layout.pieces.push_back(std::move(piece));
    }
    const double radiansPerDegree = std::acos(-1.0) / 180.0;
    for (const NestPlacement& p : result.placements) {
        const auto it = pieceOfItem.find(p.itemId);
        if (it == pieceOfItem.end())
            throw std::runtime_error("item " + std::to_string(p.itemId) + " is not in the instance");
        layout.placements.push_back({it->second, p.x, p.y, p.rotation * radiansPerDegree, false});
    }
    return layout;
}

}  // namespace laymor
