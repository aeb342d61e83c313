#include "patrona/internals/SpecialTransfer.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

bool IsDimensionKind(int kind) { return kind == SpecialKindFixedDim || kind == SpecialKindBlockDim; }

// The ids a clone keeps when stored ids are kept.
void TakeStoredIds(Cspecial_list& clone, const Cspecial_list& source)
{
    if (auto* c = dynamic_cast<CspContour*>(&clone)) {
        const auto& s = dynamic_cast<const CspContour&>(source);
        c->SetId(s.GetId());
        for (int i = 0; i < c->GetPointCount() && i < s.GetPointCount(); ++i)
            c->GetPointAt(i)->SetId(s.GetPointAt(i)->GetId());
    } else if (auto* b = dynamic_cast<CspButton*>(&clone)) {
        b->Position().SetId(dynamic_cast<const CspButton&>(source).Position().GetId());
    } else if (auto* l = dynamic_cast<CspBaseLine*>(&clone)) {
        const auto& s = dynamic_cast<const CspBaseLine&>(source);
        l->End(1).SetId(s.End(1).GetId());
        l->End(2).SetId(s.End(2).GetId());
    }
}

Cspecial_list* LastOf(Cspecial_list* chain)
{
    Cspecial_list* last = chain;
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    return last;
}

}  // namespace

Cspecial_list* CopySpecialChain(Cspecial_list* source, Cspecial_list* target, bool skipBaseLines,
                                bool skipDimensions, bool keepIds)
{
    Cspecial_list* last = LastOf(target);
    Cspecial_list* first = nullptr;
    for (Cspecial_list* s = source; s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if ((skipBaseLines && kind == SpecialKindBaseLine) || (skipDimensions && IsDimensionKind(kind)))
            continue;
        Cspecial_list* clone = s->Clone(0);
        if (!clone)
            break;
        if (keepIds)
            TakeStoredIds(*clone, *s);
        if (last)
            clone->InsertAfter(last);
        clone->SetMovieName(s->GetMovieName());
        last = clone;
        if (!first)
            first = clone;
    }
    return first;
}

Cspecial_list* AddSpecialsToPiece(Celement& piece, Cspecial_list* chain, bool skipBaseLines, bool skipDimensions,
                                  bool keepIds)
{
    Cspecial_list* first =
        CopySpecialChain(chain, piece.GetFirstSpecial(), skipBaseLines, skipDimensions, keepIds);
    if (!piece.GetFirstSpecial())
        piece.SetFirstSpecial(first);
    Cspecial_list::AttachAll(first, &piece);
    return first;
}

void CopySpecialToPiece(const Cspecial_list& special, Celement& piece)
{
    std::unique_ptr<Cspecial_list> clone(special.Clone(0));
    if (!clone)
        return;
    clone->SetMovieName(special.GetMovieName());
    AddSpecialsToPiece(piece, clone.get(), false, false, false);
}

void MoveSpecialToPiece(Cspecial_list* special, Celement& target, Celement& source)
{
    if (!special)
        return;
    CopySpecialToPiece(*special, target);
    DeleteSpecialFromPiece(&source, special);
}

void SplitSpecialsAfterCut(Celement& first, Celement& second, CContourPath* cut)
{
    CContourPath* inside = second.GetSizePath(Design().BaseSizeIndex);
    Cspecial_list* s = LastOf(first.GetFirstSpecial());
    while (s) {
        Cspecial_list* previous = s->GetPrevSpecial();
        const int kind = s->GetSpecialKind();
        if (kind == SpecialKindBaseLine) {
            CopySpecialToPiece(*s, second);
        } else if (kind == SpecialKindLine) {
            int whole = 0;
            std::unique_ptr<CspLine> part(cut ? static_cast<CspLine*>(s)->SplitByPath(second, *cut, whole) : nullptr);
            if (part)
                AddSpecialsToPiece(second, part.get(), true, false, false);
            if (part && whole)
                DeleteSpecialFromPiece(&first, s);
        } else if (kind != SpecialKindLine && kind != SpecialKindContour) {
            Cpoint_type anchor;
            s->GetAnchor(anchor, Design().BaseSizeIndex, 0);
            const bool within = SpecialHooks().HitTestContour
                                    ? SpecialHooks().HitTestContour(second, anchor.x, anchor.y)
                                    : inside && inside->ContainsPointChords(anchor.x, anchor.y) != 0;
            if (within)
                MoveSpecialToPiece(s, second, first);
        }
        s = previous;
    }
}

void RebuildBaseLine(Celement& piece)
{
    CDoubleLine grain = piece.GetGrainLine();
    if (CompareWithTolerance(std::hypot(grain.x2 - grain.x1, grain.y2 - grain.y1), 0.0) == 0)
        grain = CDoubleLine{0.0, 0.0, 100.0, 0.0};
    if (Cspecial_list* old = Cspecial_list::FindKindOf(piece.GetFirstSpecial(), SpecialKindBaseLine)) {
        old->InvalidateAtSize(0);
        DeleteSpecialFromPiece(&piece, old);
    }
    auto one = [](double v) {
        CGradedValueArray t;
        t[0] = v;
        return t;
    };
    CspBaseLine line(one(grain.x1), one(grain.y1), one(grain.x2), one(grain.y2), nullptr, 1, "", -1, "");
    line.AddSizes(Design().SizeCount - line.GetSizeCount());
    Cspecial_list* added = AddSpecialsToPiece(piece, &line, false, false, false);
    auto* base = dynamic_cast<CspBaseLine*>(added);
    if (!base)
        return;
    base->PlaceAcrossPiece(piece, Design().BaseSizeIndex);
    if (Design().SizeCount > 1)
        base->FitInsideAllSizes(piece);
    base->SetSelection(0);
    for (int which : {1, 2})
        for (int s = 0; s < base->GetSizeCount(); ++s) {
            base->End(which).DX()[s] = 0.0;
            base->End(which).DY()[s] = 0.0;
        }
    base->InvalidateAtSize(0);
    Design().DocumentModified = 1;
    const Cpoint_type a = base->EndAt(1, 0), b = base->EndAt(2, 0);
    piece.SetGrainLine(CDoubleLine{a.x, a.y, b.x, b.y});
}

void SubtractGradingFromSpecials(const CPointPosition& reference, bool xAxis, bool yAxis)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const double angle = reference.GetGradeAngle();
    const bool frame = std::fabs(angle) > Design().Tolerance && GradeBetweenHooks().GradeAngleSetting &&
                       GradeBetweenHooks().GradeAngleSetting();
    CPointPosition steps(reference);
    if (frame)
        steps.RotateDeltas(0.0, angle, true, true);
    const int base = Design().BaseSizeIndex;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> positions;
        s->CollectPositions(positions, 0);
        for (CPointPosition* p : positions) {
            if (frame)
                p->RotateDeltas(0.0, angle, true, true);
            for (int i = 0; i < Design().SizeCount; ++i) {
                if (i == base)
                    continue;
                if (xAxis)
                    p->SetDX(i, p->GetDX(i) - steps.GetDX(i));
                if (yAxis)
                    p->SetDY(i, p->GetDY(i) - steps.GetDY(i));
            }
            if (frame)
                p->RotateDeltas(angle, 0.0, true, true);
        }
        if (auto* contour = dynamic_cast<CspContour*>(s))
            contour->InvalidateCaches();
    }
}
