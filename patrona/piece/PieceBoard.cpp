#include "patrona/piece/PieceBoard.h"

#include <string>

#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr int AllPiecesCaptionId = 28808;

int AnswerOfCode(int code)
{
    switch (code) {
    case 2: return TakeOffDiscardPartner;
    case 3: return TakeOffPartnerReplaces;
    case 4: return TakeOffPartnerSeparate;
    default: return -1;
    }
}

// Saves the equal segments and equal points for undo once each when a piece takes part.
struct CEqualSaves {
    bool segments = false;
    bool points = false;
    void Check(const Celement& piece)
    {
        const Celement* linked = piece.GetLinkedPiece();
        const Celement* partner = piece.GetSeamPartner();
        if (!segments &&
            (ModelPieceHasEqualSegments(piece) || (linked && ModelPieceHasEqualSegments(*linked)))) {
            ModelSaveEqualSegmentsForUndo();
            segments = true;
        }
        if (!points && (ModelPieceHasEqualPoints(piece) || (partner && ModelPieceHasEqualPoints(*partner)))) {
            ModelSaveEqualPointsForUndo();
            points = true;
        }
    }
};

// Equal-segment members held by a piece out of play carry its negated id.
void NegateEqualSegmentIds(int from, int to)
{
    if (from == 0)
        return;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->PieceId == from)
                m->PieceId = to;
}

}  // namespace

void SeamPartnerTakesOver(Celement& /*piece*/, Celement& partner)
{
    NegateEqualSegmentIds(-partner.GetId(), partner.GetId());
    if (const Celement* linked = partner.GetLinkedPiece())
        NegateEqualSegmentIds(-linked->GetId(), linked->GetId());
    ToggleEqualPointsOfPiece(&partner);
}

void InvalidatePieceBarCell(int index)
{
    if (index < CallHook(ModelHooks().FirstShownPiecesBarCell, 0))
        return;
    NoteDesignChanged(kDesignPiecesBarCellChanged, index);
}

int TakePieceOffBoard(int index, int code, int allPieces, int keepCurrent)
{
    CDesignContext& d = Design();
    CPieceArray& pieces = *d.PieceArray;
    const CModelHooks& hooks = ModelHooks();
    const std::string suffix = allPieces ? LoadResText(AllPiecesCaptionId, " - all pieces") : std::string();
    if (allPieces)
        index = d.CurrentPieceIndex;
    if (index < 0 || index >= pieces.GetSize())
        return 0;
    int answer = -1;
    if (pieces.GetAt(index)->IsTemplate()) {
        answer = AnswerOfCode(code);
        code = 0;
    } else if (code == 1) {
        answer = CallHook(hooks.AskSeamPartnerQuestion, -1, suffix);
    } else {
        answer = AnswerOfCode(code);
    }
    CEqualSaves saves;
    saves.Check(*pieces.GetAt(index));
    // Every round takes one piece off; a bound keeps a confused design from looping.
    for (int round = 0; round <= 2 * pieces.GetSize() + 2; ++round) {
        Celement* piece = pieces.GetAt(index);
        if (piece)
            saves.Check(*piece);
        if (!piece || !piece->IsOnBoard())
            return 0;
        const int selected = piece->IsSelected();
        const bool isTemplate = piece->IsTemplate() != 0;
        if (allPieces || code != 0 || isTemplate) {
            const int a = isTemplate ? TakeOffPartnerReplaces : answer;
            if (a != TakeOffDiscardPartner && a != TakeOffPartnerReplaces && a != TakeOffPartnerSeparate)
                return 0;
            if (Celement* partner = piece->GetSeamPartner()) {
                CallHook(hooks.SavePieceForUndo, index, 0, piece);
                if (a == TakeOffDiscardPartner) {
                    piece->SetSeamPartner(nullptr);
                    delete partner;
                    piece->UpdatePreviewPath();
                } else if (a == TakeOffPartnerReplaces) {
                    SeamPartnerTakesOver(*piece, *partner);
                    partner->SetSelected(selected);
                    piece->SetSeamPartner(nullptr);
                    pieces.ElementAt(index) = partner;
                    delete piece;
                } else {
                    piece->SetSelected(0);
                    pieces.InsertAt(index + 1, piece);
                    CallHook(hooks.SavePieceForUndo, index + 1, 2, piece);
                    partner->SetSelected(selected);
                    pieces.ElementAt(index) = partner;
                    SeamPartnerTakesOver(*piece, *partner);
                    // A mirror pair of the partner becomes a set of its own.
                    CEqualSegmentSet* set = nullptr;
                    CEqualSegment *first = nullptr, *second = nullptr;
                    if (FindMirrorSetOfPiece(partner->GetId(), set, first, second))
                        SplitMirrorSet(*partner, *set, *first, *second);
                    piece->SetSeamPartner(nullptr);
                    piece->UpdatePreviewPath();
                    partner->UpdatePreviewPath();
                    piece->SetOnBoard(0, 1);
                    NoteDesignChanged(kDesignPiecesBarChanged, 1);
                    NoteDesignChanged(kDesignPiecesChanged);
                }
            }
        }
        Celement* now = pieces.GetAt(index);
        if (now && now->IsOnBoard()) {
            CallHook(hooks.SavePieceForUndo, index, 0, now);
            now->SetOnBoard(0, 1);
            if (Celement* linked = now->GetLinkedPiece())
                linked->SetOnBoard(0, 1);
            NoteDesignChanged(kDesignBoardChanged);
        }
        if (!(keepCurrent && !allPieces)) {
            int first = -1;
            for (int i = 0; i < pieces.GetSize() && first < 0; ++i)
                if (pieces.GetAt(i) && pieces.GetAt(i)->IsOnBoard())
                    first = i;
            if (first >= 0) {
                d.CurrentPieceIndex = first;
                CallHook(hooks.ActivatePiece, first);
            } else {
                d.CurrentPieceIndex = -1;
                InvalidatePieceBarCell(index);
            }
        }
        index = d.CurrentPieceIndex;
        if (!allPieces || index < 0)
            break;
    }
    ModelValidateEqualPoints();
    UpdateEqualSegments(1);
    return 1;
}

int ExchangePieceWithSeamPartner(int keepCentre)
{
    CDesignContext& d = Design();
    Celement* piece = GetCurrentGroupHead();
    if (!piece || !piece->GetSeamPartner())
        return 0;
    const CModelHooks& hooks = ModelHooks();
    Celement* partner = piece->GetSeamPartner();
    if (ModelPieceHasEqualSegments(*piece) || ModelPieceHasEqualSegments(*partner))
        ModelSaveEqualSegmentsForUndo();
    int index = d.PieceArray->IndexOf(piece);
    DissolvePieceGroup(index);
    index = d.PieceArray->IndexOf(piece);
    const bool points = ModelPieceHasEqualPoints(*piece) || ModelPieceHasEqualPoints(*partner);
    if (points)
        ModelSaveEqualPointsForUndo();
    SeamPartnerTakesOver(*piece, *partner);
    // The piece becomes the seam partner: out of play.
    NegateEqualSegmentIds(piece->GetId(), -piece->GetId());
    if (points)
        ToggleEqualPointsOfPiece(piece);
    CallHook(hooks.SavePieceForUndo, index, 0, piece);
    piece->Recalc(-1, 0);
    const int selected = piece->IsSelected();
    double x0, y0, x1, y1;
    piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    piece->UpdatePreviewPath();
    piece->SetSeamPartner(nullptr);
    d.PieceArray->ElementAt(index) = partner;
    partner->SetSeamPartner(piece);
    partner->UpdatePreviewPath(piece);
    if (keepCentre) {
        partner->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        partner->Move(cx - (x0 + x1) / 2, cy - (y0 + y1) / 2, 1);
    }
    // The partner's notches were placed where it was kept: they follow it to its new place.
    ReplaceNotchesAfterEdit(*partner);
    CallHook(hooks.WidenLargestPiece, *partner);
    partner->SetOnBoard(1, 1);
    partner->SetDirty(1);
    partner->SetSelected(selected);
    InvalidatePieceBarCell(index);
    partner->Recalc(-1, 1);
    return 1;
}
