// Contour point records of a piece record.
#include "patrona/designfile/records/PointRecords.h"

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/internals/SpecialFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "platform/StateReset.h"

namespace {

constexpr int CornerWithParam = 108;
constexpr int MaxNameChars = 127;

// A dart of the point record's forms: 72 (link and id), 13 (link, no id), 8 and 14
// (neither). Its position is the record size's, stored for every size.
Cmatper* ReadDart(int tag, CListNode* before, FILE* file)
{
    CPointRuleNames link;
    if ((tag == PointTagDart || tag == PointTagDartNoId) && !link.Load(file))
        return nullptr;
    const double x = ReadDesignReal(file);
    const double y = ReadDesignReal(file);
    CDartRecord record;
    record.pointOffset = ReadDesignInt(file);
    const int mode = ReadDesignInt(file);
    // The mode is stored complemented; a plain value is an older record without drilling.
    record.drillMode = mode < 0 ? ~mode : DartDrillNone;
    record.drillRadius = ReadDesignReal(file);
    record.drillDistance = ReadDesignReal(file);
    const int id = tag == PointTagDart ? ReadDesignLong(file) : 0;
    const int sizes = std::max(1, Design().SizeCount);
    for (int i = 0; i < sizes; ++i) {
        record.x.SetAt(i, x);
        record.y.SetAt(i, y);
    }
    record.before = before;
    auto* dart = new Cmatper(record);
    if (tag != PointTagOldDartRuleless)
        dart->SetRuleNames(link);
    if (id != 0)
        dart->CPointPosition::SetId(id);
    return dart;
}

bool IdUsedByPoint(const Celement& piece, int id)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (const CContourPoint* p = piece.GetPointAt(i); p && p->GetId() == id)
            return true;
    return false;
}

// What a point record needs of the design, looked up once per piece.
struct CPointRecordDesign {
    double tolerance;
    int secondSetBase;
};

// The first-set position x, y moved by a second-set size's offset from that set's base.
// Written to a file (kept), the offset is the one a read works out: from the base position
// and the second set's steps as floats, as the file keeps them.
void AddSecondSetOffset(int secondSetBase, const CPointPosition& point, int secondSetSize, double& x,
                        double& y, bool kept)
{
    if (secondSetSize < 0 || secondSetSize == secondSetBase)
        return;
    if (kept) {
        const CPointPositionData& second = point.GetSecondSetData();
        const int count = Design().SecondSetSizeCount;
        const auto offset = [&](const CGradedValueArray& steps, double base) {
            return CPointPosition::SumKeptDeltasFromBase(steps, secondSetSize, secondSetBase, base, count) -
                   static_cast<double>(static_cast<float>(base));
        };
        x += offset(second.DX(), point.GetX());
        y += offset(second.DY(), point.GetY());
        return;
    }
    double sx = 0.0;
    double sy = 0.0;
    double bx = 0.0;
    double by = 0.0;
    point.GetXYAtSize(secondSetSize, &sx, &sy, nullptr, true);
    point.GetXYAtSize(secondSetBase, &bx, &by, nullptr, true);
    x += sx - bx;
    y += sy - by;
}

void WritePointHead(CDesignRecordBuffer& out, double x, double y)
{
    out.Byte(PieceTagPoint);
    out.Byte(PointTagPosition);
    out.Real(x);
    out.Real(y);
}

// A point's record after its position; flushed wherever another writer takes over. Only
// the attached darts and axes depend on the size.
void WritePointTail(CDesignRecordBuffer& out, const CPointRecordDesign& design, const CContourPoint& point,
                    int size, int secondSetSize, FILE* file, bool noSeam)
{
    out.Byte(PointTagMovieName);
    out.String(point.GetMovieName(), MaxNameChars);
    if (!point.GetName().empty()) {
        out.Byte(PointTagName);
        out.String(point.GetName(), MaxNameChars);
    }
    out.Byte(PointTagObjectId);
    out.Long(point.GetId());
    if (point.IsMarked())
        out.Byte(PointTagMarked);
    out.Byte(PointTagGradeAngle);
    out.Real(point.GetGradeAngle());
    out.Byte(PointTagRuleLink);
    if (point.IsRuleLinked()) {
        out.Flush();
        point.SaveRuleNames(file);
    } else {
        out.Int(0);  // what an unlinked point's rule names write
    }
    if (point.IsGradePoint())
        out.Byte(PointTagGradePoint);
    if (point.IsCurvePoint())
        out.Byte(PointTagCurve);
    if (!noSeam) {
        if (std::fabs(point.GetSeamWidth()) > design.tolerance)
            out.Byte(PointTagHasSeam);
        out.Byte(PointTagSeamWidth);
        out.Real(point.GetSeamWidth());
        out.Byte(PointTagCornerType);
        out.Int(point.GetCornerType());
        if (point.GetSeamOption()) {
            out.Byte(PointTagSeamOption);
            if (point.HasSecondSeamWidth()) {
                out.Byte(PointTagSecondWidth);
                out.Real(point.GetSecondSeamWidth());
            }
        }
        if (point.GetCornerType() == CornerWithParam) {
            out.Byte(PointTagCornerParam);
            out.Real(point.GetCornerParam());
        }
    }
    if (point.GetFirstAttached()) {
        out.Flush();
        SaveAttachedChain(point.GetFirstAttached(), file, size, secondSetSize);
    }
    out.Byte(PointTagRuleNo1);
    out.Int(point.GetRuleNo1());
    out.Byte(PointTagRuleNo2);
    out.Int(point.GetRuleNo2());
    out.Byte(RecordTagEnd);
}

// One point's record; the first-set position at the size is x and y.
void WritePointRecord(CDesignRecordBuffer& out, const CPointRecordDesign& design, const CContourPoint& point,
                      double x, double y, int size, int secondSetSize, FILE* file, bool noSeam, bool kept)
{
    AddSecondSetOffset(design.secondSetBase, point, secondSetSize, x, y, kept);
    WritePointHead(out, x, y);
    WritePointTail(out, design, point, size, secondSetSize, file, noSeam);
}

CPointRecordDesign PointRecordDesign() { return {Design().Tolerance, Design().SecondSetBaseIndex}; }

}  // namespace

bool CPointRecordStencils::Prepare(const Celement& piece, bool noSeamTags, FILE* file)
{
    const CDesignStreamState& s = DesignStreamState();
    if (s.CurrentDesignMemoryStream)
        return false;
    const bool realsAreDoubles = s.DesignRealsAreDoubles != 0;
    const bool intsAreLong = s.DesignIntsAreLong != 0;
    const size_t count = static_cast<size_t>(std::max(piece.GetPointCount(), 0));
    if (owner == &piece && spans.size() == count && noSeam == noSeamTags && doubles == realsAreDoubles &&
        longInts == intsAreLong && key == s.DesignKey)
        return true;
    Clear();
    owner = &piece;
    noSeam = noSeamTags;
    doubles = realsAreDoubles;
    longInts = intsAreLong;
    key = s.DesignKey;
    const CPointRecordDesign design = PointRecordDesign();
    spans.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const CContourPoint* point = piece.GetPointAt(static_cast<int>(i));
        // A rule link and attached objects go to the stream through writers of their own.
        if (!point || point->IsRuleLinked() || point->GetFirstAttached()) {
            spans.push_back({0, None});
            continue;
        }
        const size_t from = bytes.size();
        {
            CDesignRecordBuffer out(file, bytes);
            WritePointTail(out, design, *point, 0, -1, file, noSeam);
        }
        spans.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(bytes.size() - from)});
    }
    return true;
}

void KeptPositionAtSize(const CPointPosition& position, int size, double& x, double& y)
{
    const int base = Design().BaseSizeIndex, count = position.GetSizeCount();
    x = CPointPosition::SumKeptDeltasFromBase(position.DX(), size, base, position.GetX(), count);
    y = CPointPosition::SumKeptDeltasFromBase(position.DY(), size, base, position.GetY(), count);
}

void CContourSizePositions::Fill(const Ccont& contour, int sizeCount, bool keptSizes, bool keptBase)
{
    sizes = std::max(sizeCount, 0);
    kept = keptSizes;
    const size_t n = static_cast<size_t>(std::max(contour.GetPointCount(), 0)) * static_cast<size_t>(sizes);
    xs.resize(n);
    ys.resize(n);
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (const CContourPoint* point = contour.GetPointAt(i)) {
            const size_t at = static_cast<size_t>(i) * static_cast<size_t>(sizes);
            if (!kept) {
                point->GetXYAllSizes(sizes, xs.data() + at, ys.data() + at);
                continue;
            }
            const int count = point->GetSizeCount();
            CPointPosition::SumKeptDeltasAllSizes(point->DX(), base, point->GetX(), count, sizes,
                                                  xs.data() + at);
            CPointPosition::SumKeptDeltasAllSizes(point->DY(), base, point->GetY(), count, sizes,
                                                  ys.data() + at);
            // The base size's as GetXYAtSize gives it.
            if (!keptBase && base >= 0 && base < sizes) {
                xs[at + static_cast<size_t>(base)] = point->GetX();
                ys[at + static_cast<size_t>(base)] = point->GetY();
            }
        }
}

namespace {

// Whether the records go to a file that keeps its reals as floats: a read takes a point's
// position at a size other than the first set's base, and a second-set size's offset, from
// the base position and the grade steps as kept, and such a position is written from them.
bool KeptForRead(const CDesignRecordBuffer& out) { return !out.Direct() && !out.Doubles(); }

// Whether the record's first-set position is the one as kept: at a size other than the
// base, or at the base with a second-set size's offset added to it.
bool FromKeptBase(bool kept, const CPointRecordDesign& design, int size, int secondSetSize)
{
    const bool offset = secondSetSize >= 0 && secondSetSize != design.secondSetBase;
    return kept && size >= 0 && (size != Design().BaseSizeIndex || offset);
}

}  // namespace

void RecordPositionAtSize(const CPointPosition& position, int size, int secondSetSize, double& x, double& y)
{
    const CPointRecordDesign design = PointRecordDesign();
    const bool kept = DesignRealsWrittenAsFloats();
    if (FromKeptBase(kept, design, size, secondSetSize))
        KeptPositionAtSize(position, size, x, y);
    else
        position.GetXYAtSize(size, &x, &y);
    AddSecondSetOffset(design.secondSetBase, position, secondSetSize, x, y, kept);
}

void WriteContourPointRecord(const CContourPoint& point, int size, int secondSetSize, FILE* file, bool noSeam)
{
    CDesignRecordBuffer out(file);
    double x = 0.0;
    double y = 0.0;
    RecordPositionAtSize(point, size, secondSetSize, x, y);
    WritePointHead(out, x, y);
    WritePointTail(out, PointRecordDesign(), point, size, secondSetSize, file, noSeam);
}

void WriteContourPoint(const Celement& piece, int size, int secondSetSize, FILE* file, bool noSeam,
                       const CContourSizePositions* positions, CPointRecordStencils* stencils)
{
    // Millions of these records go into a large design: the values are gathered and
    // handed to the stream a buffer at a time.
    CDesignRecordBuffer out(file);
    const CPointRecordDesign design = PointRecordDesign();
    const bool tabled = positions && size >= 0 && size < positions->Sizes();
    const bool stenciled = stencils && stencils->Prepare(piece, noSeam, file);
    const bool kept = KeptForRead(out);
    const int base = Design().BaseSizeIndex;
    const bool fromKeptBase =
        FromKeptBase(kept, design, size, secondSetSize) && (!tabled || base < positions->Sizes());
    // Whether the table holds this size's positions of the kind written: filled kept, those
    // as kept but at the base, where it holds the position as it stands.
    const bool fromTable = tabled && (size == base ? !fromKeptBase : positions->HoldsKept() == fromKeptBase);
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (const CContourPoint* point = piece.GetPointAt(i)) {
            double x = 0.0;
            double y = 0.0;
            if (fromTable)
                positions->At(i, size, x, y);
            else if (fromKeptBase)
                KeptPositionAtSize(*point, size, x, y);
            else
                point->GetXYAtSize(size, &x, &y);
            size_t n = 0;
            const uint8_t* tail = stenciled ? stencils->Tail(i, n) : nullptr;
            if (!tail) {
                WritePointRecord(out, design, *point, x, y, size, secondSetSize, file, noSeam, kept);
                continue;
            }
            AddSecondSetOffset(design.secondSetBase, *point, secondSetSize, x, y, kept);
            out.BytesRealsRaw(PieceTagPoint, PointTagPosition, x, y, tail, n);
        }
}

namespace {

// The arc radius of the last point read into a piece: the segment from it to the next
// point (at the end of the record: to the first point) is an arc.
struct CPendingArc {
    const Celement* piece = nullptr;
    double radius = 0.0;
};
CPendingArc& PendingArc()
{
    static CPendingArc arc;
    return arc;
}
VELMORA_STATE_STRUCT(Drawing, PendingArc);

// Three points on the arc of radius r from the piece's last point to (x2, y2), appended;
// the arc's start point becomes a corner.
void AppendArcPoints(Celement& piece, double r, double x2, double y2)
{
    CContourPoint* start = piece.GetLastPoint();
    double xy[3][2];
    ArcToPoints(r, start->GetX(), start->GetY(), x2, y2, xy);
    start->SetCurve(0);
    std::vector<CContourPoint*> points;
    for (const auto& p : xy) {
        auto* point = new CContourPoint(p[0], p[1], 0, 0);
        point->SyncSizes();
        point->SetGradePoint(0);
        point->SetCurve(1);
        points.push_back(point);
    }
    piece.InsertPointsAt(piece.GetPointCount(), points);
}

}  // namespace

void StartArcSegments() { PendingArc() = CPendingArc(); }

void FinishArcSegments(Celement& piece)
{
    const CPendingArc arc = PendingArc();
    PendingArc() = CPendingArc();
    if (arc.piece != &piece || std::fabs(arc.radius) <= Design().Tolerance || piece.GetPointCount() < 2)
        return;
    CContourPoint* first = piece.GetFirstPoint();
    // The points of the closing arc get fresh ids.
    const int keep = KeepStoredIds();
    KeepStoredIds() = 0;
    AppendArcPoints(piece, arc.radius, first->GetX(), first->GetY());
    KeepStoredIds() = keep;
    first->SetCurve(0);
}

int ReadContourPoints(Celement& piece, FILE* file, double* arcRadius)
{
    const unsigned mark = DesignReadMark();
    auto point = std::make_unique<CContourPoint>();
    CAttachedObject* head = nullptr;
    CAttachedObject* last = nullptr;
    auto dropChain = [&head]() {
        if (head)
            head->DeleteChain();
        head = nullptr;
    };
    double x = 0.0, y = 0.0, angle = 0.0, seamWidth = 0.0, secondWidth = 0.0, cornerParam = 0.0, radius = 0.0;
    int storedId = 0, marked = 0, gradePoint = 0, curve = 0, seamOption = 0, hasSecond = 0;
    int cornerType = 0, ruleNo1 = 0, ruleNo2 = 0;
    std::string movieName, name;
    CPointRuleNames link;
    for (;;) {
        if (DesignReadFailedSince(mark)) {
            dropChain();
            return 0;
        }
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark)) {
            dropChain();
            return 0;
        }
        if (tag == RecordTagEnd)
            break;
        switch (tag) {
        case PointTagPosition:
            x = ReadDesignReal(file);
            y = ReadDesignReal(file);
            break;
        case PointTagMovieName: movieName = ReadDesignString(file, MaxNameChars); break;
        case PointTagName: name = ReadDesignString(file, MaxNameChars); break;
        case PointTagObjectId: storedId = ReadDesignLong(file); break;
        case PointTagMarked: marked = 1; break;
        case PointTagGradeAngle: angle = ReadDesignReal(file); break;
        case PointTagRuleLink:
            if (!link.Load(file)) {
                dropChain();
                return 0;
            }
            break;
        case PointTagGradePoint: gradePoint = 1; break;
        case PointTagCurve: curve = 1; break;
        case PointTagHasSeam: break;  // repeats what the width says; the flag is the seam option's
        case PointTagSeamWidth: seamWidth = ReadDesignReal(file); break;
        case PointTagCornerType: cornerType = ReadDesignInt(file); break;
        case PointTagSeamOption: seamOption = 1; break;
        case PointTagSecondWidth:
            secondWidth = ReadDesignReal(file);
            hasSecond = 1;
            break;
        case PointTagCornerParam: cornerParam = ReadDesignReal(file); break;
        case PointTagArcRadius: radius = ReadDesignReal(file); break;
        case PointTagIgnoredReal: ReadDesignReal(file); break;
        case PointTagIgnoredInt: ReadDesignInt(file); break;
        case PointTagRuleNo1: ruleNo1 = ReadDesignInt(file); break;
        case PointTagRuleNo2: ruleNo2 = ReadDesignInt(file); break;
        case PointTagDart:
        case PointTagDartNoId:
        case PointTagOldDart:
        case PointTagOldDartRuleless: {
            Cmatper* dart = ReadDart(tag, nullptr, file);
            if (!dart || DesignReadFailedSince(mark)) {
                delete dart;
                dropChain();
                return 0;
            }
            if (last)
                dart->InsertAfter(last);
            else
                head = dart;
            last = dart;
            break;
        }
        case PointTagAxis: {
            const int span = ReadDesignInt(file);
            auto* axis = new Caxe(span < 1 ? 1 : span, Design().SizeCount, nullptr, -1, "");
            if (last)
                axis->InsertAfter(last);
            else
                head = axis;
            last = axis;
            break;
        }
        case PointTagAttachedCode: {
            const int code = ReadDesignInt(file);
            if (last && code != -1)
                last->SetPlotPen(code);
            break;
        }
        case PointTagAttachedId: {
            const int id = ReadDesignLong(file);
            if (last && id != 0)
                last->SetId(id);
            break;
        }
        case PointTagAttachedName: {
            std::string text = ReadDesignString(file, MaxNameChars);
            if (last && !text.empty())
                last->SetName(text);
            break;
        }
        default: break;  // tags without an entry carry nothing here
        }
    }
    point->SetMovieName(movieName);
    point->SetName(name);
    point->SetX(x);
    point->SetY(y);
    point->SetGradeAngle(angle);
    if (storedId != 0 && !IdUsedByPoint(piece, storedId))
        point->SetId(storedId);
    // Setting the grade flag clears the mark, so it goes first.
    point->SetGradePoint(gradePoint);
    point->SetMarked(marked);
    point->SetCurve(curve);
    point->SetRuleNames(link);
    point->SetSeamFlag(seamOption);
    point->SetSeamWidth(seamWidth);
    point->SetHasSecondSeamWidth(seamOption && hasSecond);
    point->SetSecondSeamWidth(seamOption && hasSecond ? secondWidth : 0.0);
    point->SetCornerType(cornerType);
    if (cornerType == CornerWithParam && std::fabs(cornerParam) < Design().Tolerance)
        cornerParam = seamWidth;
    point->SetCornerParam(cornerParam);
    point->SetRuleNo1(ruleNo1);
    point->SetRuleNo2(ruleNo2);
    point->SetFirstAttached(head);
    if (arcRadius) {
        *arcRadius = radius;
        piece.InsertPointsAt(piece.GetPointCount(), {point.release()});
        return 1;
    }
    // An arc from the point before ends here.
    if (PendingArc().piece == &piece && std::fabs(PendingArc().radius) > 0.001 && piece.GetPointCount() > 0) {
        AppendArcPoints(piece, PendingArc().radius, x, y);
        point->SetCurve(0);
    }
    PendingArc() = {&piece, radius};
    piece.InsertPointsAt(piece.GetPointCount(), {point.release()});
    return 1;
}
