#include "patrona/designfile/ReadFixups.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

std::vector<std::pair<double, double>> BasePositions(const Celement& piece)
{
    std::vector<CPointPosition*> positions;
    const_cast<Celement&>(piece).CollectPositions(positions, 0, 0);
    std::vector<std::pair<double, double>> xy;
    xy.reserve(positions.size());
    for (const CPointPosition* p : positions)
        xy.emplace_back(p->GetX(), p->GetY());
    return xy;
}

std::vector<Cnotch*> NotchesOf(const Celement& piece)
{
    std::vector<Cnotch*> notches;
    for (Ccont* contour : const_cast<Celement&>(piece).NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                if (notch)
                    notches.push_back(notch);
    return notches;
}

// The values a record's notches were read with: a record is read at the base size.
std::vector<CSizeRecordNotch> RecordNotches(const Celement& record)
{
    const int slot = Design().BaseSizeIndex;
    std::vector<CSizeRecordNotch> values;
    for (const Cnotch* notch : NotchesOf(record)) {
        const CNotchShape& s = notch->FirstSetShape;
        values.push_back({notch->Id.GetId(), s.GetModeAt(slot), s.PointDistance.GetAt(slot),
                          s.BaseX.GetAt(slot), s.BaseY.GetAt(slot), s.EndX.GetAt(slot), s.EndY.GetAt(slot)});
    }
    return values;
}

void TakeRecord(CSizeRecords::Piece& entry, const Celement& record, int size)
{
    entry.sizes[size] = BasePositions(record);
    entry.notches[size] = RecordNotches(record);
}

// The record's values of notch k of the piece (id `id`): by id when the piece's ids tell
// its notches apart, else by place when the record holds as many notches.
const CSizeRecordNotch* FindRecordNotch(const std::vector<CSizeRecordNotch>& record, size_t k, int id,
                                        bool byId, size_t count)
{
    if (byId) {
        for (const CSizeRecordNotch& n : record)
            if (n.id == id)
                return &n;
        return nullptr;
    }
    return record.size() == count ? &record[k] : nullptr;
}

void NormalizeNotches(const CSizeRecords::Piece& entry, int count, int base)
{
    // The piece's notches are those of its own record, in the same order; the read may
    // have renumbered them since, so the file's ids come from that record.
    const std::vector<Cnotch*> notches = NotchesOf(*entry.piece);
    const auto own = entry.notches.find(entry.firstSize);
    if (own == entry.notches.end() || own->second.size() != notches.size())
        return;
    std::vector<int> ids;
    for (const CSizeRecordNotch& n : own->second)
        ids.push_back(n.id);
    std::sort(ids.begin(), ids.end());
    const bool byId = std::adjacent_find(ids.begin(), ids.end()) == ids.end() &&
                      std::find(ids.begin(), ids.end(), 0) == ids.end();
    const auto baseRecord = entry.notches.find(base);
    for (size_t k = 0; k < notches.size(); ++k) {
        const int id = own->second[k].id;
        // The base record first: the others fall back on its values.
        const CSizeRecordNotch* atBase =
            baseRecord == entry.notches.end()
                ? nullptr
                : FindRecordNotch(baseRecord->second, k, id, byId, notches.size());
        CNotchShape& shape = notches[k]->FirstSetShape;
        for (int q = 0; q < count; ++q) {
            const auto size = entry.notches.find(q);
            const CSizeRecordNotch* v = size == entry.notches.end()
                                            ? nullptr
                                            : FindRecordNotch(size->second, k, id, byId, notches.size());
            if (!v)
                v = atBase;
            if (!v)
                continue;
            shape.SetAt(q, v->mode);
            shape.PointDistance.SetAt(q, v->distance);
            shape.BaseX.SetAt(q, v->baseX);
            shape.BaseY.SetAt(q, v->baseY);
            shape.EndX.SetAt(q, v->endX);
            shape.EndY.SetAt(q, v->endY);
        }
    }
}

}  // namespace

void NoteSizeRecordPiece(CSizeRecords& records, Celement& piece, int index, int size)
{
    CSizeRecords::Piece& entry = records.pieces[index];
    entry.piece = &piece;
    entry.firstSize = size;
    TakeRecord(entry, piece, size);
}

int MergeSizeRecord(CSizeRecords& records, const Celement& record, int index, int size)
{
    const auto it = records.pieces.find(index);
    if (it == records.pieces.end())
        return 0;
    TakeRecord(it->second, record, size);
    // A drawing labels a piece with its code, material and quantity in the sample size; a
    // drawing in blocks (a pass of the import each) leaves them out of the other sizes.
    if (Celement* piece = it->second.piece;
        piece && size == Design().BaseSizeIndex && size != it->second.firstSize) {
        if (!record.GetCode().empty())
            piece->SetCode(record.GetCode());
        if (!record.GetMaterial().empty())
            piece->SetMaterial(record.GetMaterial());
        piece->SetQuantity(record.GetQuantity());
    }
    return 1;
}

void KeepWholeSizeRecord(CSizeRecords& records, std::unique_ptr<Celement> record, int index, int size)
{
    const auto it = records.pieces.find(index);
    if (it != records.pieces.end() && record)
        it->second.whole[size] = std::move(record);
}

void TakeBaseSizeRecords(CSizeRecords& records)
{
    const int base = Design().BaseSizeIndex;
    CPieceArray& pieces = *Design().PieceArray;
    for (auto& [index, entry] : records.pieces) {
        (void)index;
        const auto it = entry.whole.find(base);
        if (it == entry.whole.end() || entry.firstSize == base || !entry.piece)
            continue;
        Celement* first = entry.piece;
        if (first->GetLinkedPiece() || first->GetSeamPartner())
            continue;
        const int at = pieces.IndexOfExact(first);
        if (at < 0)
            continue;
        // The first record stays one size's positions and notches, already noted.
        Celement* piece = it->second.release();
        entry.whole.erase(it);
        pieces.ElementAt(at) = piece;
        delete first;
        entry.piece = piece;
        entry.firstSize = base;
        piece->UpdatePreviewPath();
    }
}

void NormalizeDesignGrading(const CSizeRecords& records)
{
    const CDesignContext& d = Design();
    const int count = std::max(1, d.SizeCount);
    for (const auto& [index, entry] : records.pieces) {
        (void)index;
        if (entry.sizes.size() < 2)
            continue;
        std::vector<CPointPosition*> positions;
        entry.piece->CollectPositions(positions, 0, 0);
        const auto baseRecord = entry.sizes.find(d.BaseSizeIndex);
        for (size_t k = 0; k < positions.size(); ++k) {
            CGradedValueArray xs;
            CGradedValueArray ys;
            for (int q = 0; q < count; ++q) {
                double x = positions[k]->GetX();
                double y = positions[k]->GetY();
                auto size = entry.sizes.find(q);
                if (size == entry.sizes.end())
                    size = baseRecord;
                if (size != entry.sizes.end() && k < size->second.size()) {
                    x = size->second[k].first;
                    y = size->second[k].second;
                }
                xs[q] = x;
                ys[q] = y;
            }
            positions[k]->SetPositionsPerSize(xs, ys);
        }
        NormalizeNotches(entry, count, d.BaseSizeIndex);
    }
}

void ApplyAllNonCurvePointsGrade(Celement& piece)
{
    const int all = platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "AllNonCurvePointsGrade", 1);
    bool any = false;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (p && !p->IsCurve()) {
            p->SetGradePoint(1);
            any = true;
            if (!all)
                break;
        }
    }
    if (!any && piece.GetPointCount() > 0)
        piece.GetPointAt(0)->SetGradePoint(1);
}

void FixUpReadPieces(int first, int last)
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = first; i <= last; ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || piece->GetPointCount() < 1)
            continue;
        bool hasGradePoint = false;
        for (int k = 0; k < piece->GetPointCount(); ++k)
            hasGradePoint = hasGradePoint || piece->GetPointAt(k)->IsGradePoint();
        if (!piece->GetPointAt(0)->IsCurve() && !hasGradePoint)
            ApplyAllNonCurvePointsGrade(*piece);
        FixInternalContoursAfterRead(*piece);
        // The notches go onto the contours as read, at every size from their distances: the
        // per-size places a file carries may be stale.
        InvalidatePiecePaths(*piece);
        ReplacePieceNotches(*piece, 1, 0);
        RebuildDartsAfterRead(*piece);
    }
    // Quantity groups: a 0 outside a materialised group means no quantity.
    int counter = 1;
    for (int i = first; i <= last; ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece)
            continue;
        if (piece->GetQuantity() != 0) {
            counter = piece->GetQuantity();
        } else if (counter >= -1) {
            piece->SetQuantity(-1);
        } else {
            ++counter;
        }
    }
}

void NameReadSizes()
{
    CDesignContext& d = Design();
    for (int i = 0; i < d.SizeCount; ++i) {
        CSizeRecord& size = d.SizeTable[i];
        if (size.name[0])
            continue;
        std::string name;
        if (d.SizeCount == 1) {
            name = LoadResText(FirstSizeNameStringId, "");
            if (name.empty())
                name = "Base";
        } else {
            name = "S" + std::to_string(i);
        }
        size.SetName(name.c_str());
    }
    for (int i = 1; i < d.SizeCount; ++i) {
        // A name equal to another: to every other name, or with earlierOnly to the names
        // before size i.
        auto taken = [&](const char* name, bool earlierOnly) {
            for (int k = 0; k < (earlierOnly ? i : d.SizeCount); ++k)
                if (k != i && strcasecmp(d.SizeTable[k].GetName(), name) == 0)
                    return true;
            return false;
        };
        if (!taken(d.SizeTable[i].GetName(), true))
            continue;
        for (int n = i;; ++n) {
            const std::string name = "S" + std::to_string(n);
            if (!taken(name.c_str(), false)) {
                d.SizeTable[i].SetName(name.c_str());
                break;
            }
        }
    }
}

void ArcCentre(double r, double x1, double y1, double x2, double y2, double& cx, double& cy)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double c = std::hypot(dx, dy);
    const double h = std::sqrt(std::max(0.0, r * r - c * c / 4.0)) / c * (r > 0.0 ? 1.0 : -1.0);
    cx = (x1 + x2) / 2.0 + dy * h;
    cy = (y1 + y2) / 2.0 - dx * h;
}

void ArcToPoints(double r, double x1, double y1, double x2, double y2, double out[3][2])
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double c = std::hypot(dx, dy);
    const double m = std::fabs(r);
    const double fractions[3] = {1.0 / 6.0, 0.5, 5.0 / 6.0};
    if (m < 0.001 || 2.0 * m < c || c <= 0.0) {
        for (int i = 0; i < 3; ++i) {
            out[i][0] = x1 + fractions[i] * dx;
            out[i][1] = y1 + fractions[i] * dy;
        }
        return;
    }
    double cx = 0.0;
    double cy = 0.0;
    ArcCentre(r, x1, y1, x2, y2, cx, cy);
    double a1 = std::atan2(y1 - cy, x1 - cx);
    double a2 = std::atan2(y2 - cy, x2 - cx);
    if (a2 - a1 > std::numbers::pi)
        a1 += 2.0 * std::numbers::pi;
    else if (a2 - a1 < -std::numbers::pi)
        a2 += 2.0 * std::numbers::pi;
    for (int i = 0; i < 3; ++i) {
        const double a = (1.0 - fractions[i]) * a1 + fractions[i] * a2;
        out[i][0] = cx + m * std::cos(a);
        out[i][1] = cy + m * std::sin(a);
    }
}

int UpgradeAttributeCode(int code, int otherCutTime)
{
    if (code < 0 || (code / 10000) % 10 != 0)
        return code;
    const int hundreds = (code / 100) % 10;
    int newHundreds = hundreds;
    int cutTime = otherCutTime;
    switch (hundreds) {
    case 3:
        newHundreds = 8;
        cutTime = 1;
        break;
    case 4:
        newHundreds = 8;
        cutTime = 3;
        break;
    case 1:
        newHundreds = 9;
        cutTime = 1;
        break;
    case 2:
        newHundreds = 9;
        cutTime = 3;
        break;
    default: break;
    }
    return code - hundreds * 100 + newHundreds * 100 + cutTime * 10000;
}

namespace {

void UpgradeNotchCodes(Ccont& contour)
{
    for (int k = 0; k < contour.GetPointCount(); ++k) {
        CNotchArray& notches = contour.GetPointAt(k)->GetNotches();
        for (int i = 0; i < notches.GetSize(); ++i)
            if (Cnotch* notch = notches.GetAt(i))
                notch->ModeCode = UpgradeAttributeCode(notch->ModeCode, 2);
    }
}

}  // namespace

void FixInternalContoursAfterRead(Celement& piece)
{
    const double tolerance = Design().Tolerance;
    for (Celement* p : {&piece, piece.GetLinkedPiece(), piece.GetSeamPartner()})
        if (p)
            UpgradeNotchCodes(*p);
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const int code = s->GetCode();
        switch (s->GetSpecialKind()) {
        case SpecialKindButton: s->SetAttributeCode(UpgradeAttributeCode(code, 1)); break;
        case SpecialKindLine:
        case SpecialKindArc:
        case SpecialKindCircle:
        case SpecialKindContour:
            if (code >= 0 && (code / 10000) % 10 == 0)
                s->SetAttributeCode(code + 10000);
            break;
        default: break;
        }
        auto* special = dynamic_cast<CspContour*>(s);
        if (!special)
            continue;
        Ccont* contour = &special->Contour();
        UpgradeNotchCodes(*contour);
        const int n = contour->GetPointCount();
        if (n > 2) {
            const CContourPoint* first = contour->GetFirstPoint();
            CContourPoint* last = contour->GetLastPoint();
            if (std::hypot(first->GetX() - last->GetX(), first->GetY() - last->GetY()) < tolerance) {
                contour->RemoveAt(n - 1);
                delete last;
                contour->SetClosed(1);
                contour->InvalidatePaths();
            }
        }
        // A closed contour runs clockwise, as the piece's own does; its notches turn with it.
        // A memory stream (undo snapshot, clipboard) gives the contour back as it was.
        if (!DesignStreamState().CurrentDesignMemoryStream && contour->IsClosed() && !contour->IsClockwise())
            special->ReverseDirection();
    }
}

int& ImportReadMode()
{
    static int mode = 0;
    return mode;
}
VELMORA_STATE_STRUCT(Document, ImportReadMode);

int PlaceReadNotch(Ccont& contour, std::unique_ptr<Cnotch> notch, int size, int pointIndex)
{
    const int n = contour.GetPointCount();
    if (!notch || n == 0)
        return 0;
    if (notch->Kind == NotchKindI)
        notch->Width = 0.0;
    CContourPoint* point = nullptr;
    if (pointIndex >= 0) {
        if (pointIndex >= n)
            return 0;
        point = contour.GetPointAt(pointIndex);
    } else {
        // Given by its geometry: the segment of the contour nearest the base point (a base
        // point at a segment's end belongs to the next segment).
        CNotchShape& shape = notch->FirstSetShape;
        const double bx = shape.BaseX.GetAt(size), by = shape.BaseY.GetAt(size);
        const int segments = contour.IsClosed() ? n : n - 1;
        if (segments < 1)
            return 0;
        int best = -1;
        double bestDistance = 0, footX = 0, footY = 0;
        for (int i = 0; i < segments; ++i) {
            const CContourPoint* a = contour.GetPointAt(i);
            const CContourPoint* b = contour.GetPointAt((i + 1) % n);
            double fx = 0, fy = 0;
            const double d = NearestOnSegment(a->GetXAtSize(size), a->GetYAtSize(size), b->GetXAtSize(size),
                                              b->GetYAtSize(size), bx, by, &fx, &fy);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
                footX = fx;
                footY = fy;
            }
        }
        const CContourPoint* end = contour.GetPointAt((best + 1) % n);
        if (std::hypot(footX - end->GetXAtSize(size), footY - end->GetYAtSize(size)) < 0.001 &&
            (contour.IsClosed() || best + 1 < segments))
            best = (best + 1) % n;
        point = contour.GetPointAt(best);
        const CContourPoint* next = contour.GetNextPoint(point);
        const double sx = point->GetXAtSize(size), sy = point->GetYAtSize(size);
        const double ex = next->GetXAtSize(size), ey = next->GetYAtSize(size);
        NearestOnSegment(sx, sy, ex, ey, bx, by, &footX, &footY);
        // The tip follows the base onto the outline.
        const double dx = footX - bx, dy = footY - by;
        shape.BaseX.SetAt(size, footX);
        shape.BaseY.SetAt(size, footY);
        shape.EndX.SetAt(size, shape.EndX.GetAt(size) + dx);
        shape.EndY.SetAt(size, shape.EndY.GetAt(size) + dy);
        shape.PointDistance.SetAt(size, std::hypot(footX - sx, footY - sy));
        // The angle of the notch's direction (tip to base) against the outline's normal.
        double angle = std::atan2(footY - shape.EndY.GetAt(size), footX - shape.EndX.GetAt(size)) -
                       std::atan2(ey - sy, ex - sx);
        angle = angle * 180 / std::numbers::pi - 90;
        if (contour.IsClosed() && !contour.IsClockwise())
            angle += 180;
        angle = std::remainder(angle, 360.0);
        if (ImportReadMode() && std::fabs(angle) < 5)
            angle = 0;
        notch->Angle = angle;
    }
    notch->IndexInPoint = point->GetNotches().GetSize();
    point->GetNotches().Add(notch.release());
    return 1;
}
