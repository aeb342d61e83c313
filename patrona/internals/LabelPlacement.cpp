#include "patrona/internals/LabelPlacement.h"

#include <algorithm>

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "platform/HookSlots.h"

CLabelPlacementHooks& LabelPlacementHooks()
{
    static CLabelPlacementHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CLabelPlacementHooks, LabelPlacementHooks, DefaultPlacement);

void ResetLabelPlacementHooks() { LabelPlacementHooks() = CLabelPlacementHooks{}; }

bool HasStoredLabelPlacement(const Celement& piece) { return piece.GetExtraValues()[0] > 0.001; }

std::string AllSizeNames()
{
    const CDesignContext& design = Design();
    std::string names;
    for (int i = 0; i < design.SizeCount && i < SizeTableSlots; ++i) {
        if (i > 0)
            names += ',';
        names += design.SizeTable[i].GetName();
    }
    return names;
}

bool PieceLabelPlacement(const Celement& piece, double placement[4])
{
    std::copy(piece.GetExtraValues(), piece.GetExtraValues() + 4, placement);
    if (HasStoredLabelPlacement(piece))
        return true;
    const auto& hook = LabelPlacementHooks().DefaultPlacement;
    if (hook && hook(piece, AllSizeNames(), placement) && placement[0] > 0.001)
        return true;
    std::copy(piece.GetExtraValues(), piece.GetExtraValues() + 4, placement);
    return false;
}

void StoreLabelPlacement(Celement& piece, const double placement[4])
{
    piece.SetExtraValues(placement);
    if (Celement* linked = piece.GetLinkedPiece())
        linked->SetExtraValues(placement);
}

void StoreDefaultLabelPlacement(Celement& piece)
{
    double placement[4];
    if (HasStoredLabelPlacement(piece) || !PieceLabelPlacement(piece, placement))
        return;
    piece.SetExtraValues(placement);
    for (Celement* companion : {piece.GetSeamPartner(), piece.GetLinkedPiece()}) {
        if (!companion)
            continue;
        companion->SetExtraValues(placement);
        Celement* second =
            companion == piece.GetSeamPartner() ? companion->GetLinkedPiece() : companion->GetSeamPartner();
        if (second)
            second->SetExtraValues(placement);
    }
}

void ClearLabelPlacement(Celement& piece)
{
    const double none[4] = {0.0, 0.0, 0.0, 0.0};
    piece.SetExtraValues(none);
}
