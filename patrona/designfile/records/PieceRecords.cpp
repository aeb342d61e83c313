// Piece records of a design stream.
#include "patrona/designfile/records/PieceRecords.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/designfile/records/PositionsRecord.h"
#include "patrona/designfile/records/ElementRecords.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceModelBlocks.h"
#include "patrona/designfile/records/PointRecords.h"

namespace {

// The displacement from the base size to `size` shared by the piece's coded notches
// (those of its internal contours too) and coded buttons (a code whose last digit is not
// 0); (0, 0) when they disagree or there are none.
void CommonDisplacement(Celement& piece, int size, double& dx, double& dy)
{
    const int base = Design().BaseSizeIndex;
    const double tolerance = Design().Tolerance;
    bool any = false;
    bool same = true;
    dx = dy = 0.0;
    auto take = [&](double x, double y) {
        if (!any) {
            dx = x;
            dy = y;
            any = true;
        } else if (std::fabs(x - dx) > tolerance || std::fabs(y - dy) > tolerance) {
            same = false;
        }
    };
    for (Ccont* contour : piece.NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            const CContourPoint* p = contour->GetPointAt(i);
            for (int n = 0; p && n < p->GetNotches().GetSize(); ++n) {
                const Cnotch* notch = p->GetNotches().GetAt(n);
                if (!notch || notch->ModeCode % 10 == 0)
                    continue;
                const CNotchShape& shape = notch->FirstSetShape;
                take(shape.BaseX.GetAt(size) - shape.BaseX.GetAt(base),
                     shape.BaseY.GetAt(size) - shape.BaseY.GetAt(base));
            }
        }
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() != SpecialKindButton || s->GetCode() % 10 == 0)
            continue;
        Cpoint_type at;
        Cpoint_type from;
        s->GetPointPosition(at, size, 0);
        s->GetPointPosition(from, base, 0);
        take(at.x - from.x, at.y - from.y);
    }
    if (!same)
        dx = dy = 0.0;
}

int FlipPermissionCode(int flags)
{
    switch (flags & 3) {
    case 3: return 100;
    case 1: return 101;
    case 2: return 102;
    default: return 0;
    }
}

int FlipPermissionFlags(int code)
{
    switch (code) {
    case 100: return 3;
    case 101: return 1;
    case 102: return 2;
    default: return 0;
    }
}

constexpr int NameChars = 99;
constexpr int AnnotationChars = 255;
constexpr int MaterialChars = 254;
constexpr int MovieChars = 127;

// Whether the notch repeats one written before it at the size: same code, kind and
// length, and both geometry points within the length tolerance.
bool RepeatsNotch(const Cnotch& a, const Cnotch& b, int size)
{
    const double tolerance = Design().Tolerance;
    const CNotchShape& sa = a.FirstSetShape;
    const CNotchShape& sb = b.FirstSetShape;
    auto near = [tolerance](double u, double v) { return std::fabs(u - v) <= tolerance; };
    return a.ModeCode == b.ModeCode && a.Kind == b.Kind && a.Length == b.Length &&
           near(sa.BaseX.GetAt(size), sb.BaseX.GetAt(size)) &&
           near(sa.BaseY.GetAt(size), sb.BaseY.GetAt(size)) &&
           near(sa.EndX.GetAt(size), sb.EndX.GetAt(size)) && near(sa.EndY.GetAt(size), sb.EndY.GetAt(size));
}

// The notches in point order; the first form leaves out repeats (they would be merged
// into one notch again on reading).
void WriteNotches(const Celement& piece, const CNotchedPoints& notched, int size, int secondSetSize,
                  int secondForm, FILE* file)
{
    const int base = Design().SecondSetBaseIndex;
    std::vector<const Cnotch*> written;
    for (const int i : notched.points) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (!p)
            continue;
        for (int n = 0; n < p->GetNotches().GetSize(); ++n) {
            const Cnotch* notch = p->GetNotches().GetAt(n);
            if (!notch)
                continue;
            if (!secondForm && std::any_of(written.begin(), written.end(), [&](const Cnotch* earlier) {
                    return RepeatsNotch(*notch, *earlier, size);
                }))
                continue;
            written.push_back(notch);
            WriteNotchRecord(size, file, secondSetSize, base, *notch, n, i);
        }
    }
}

// Centre of the bounds of the contour's points at a size.
void ContourCentreAtSize(const Celement& piece, int size, double& cx, double& cy)
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool any = false;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (!p)
            continue;
        double x = 0.0;
        double y = 0.0;
        p->GetXYAtSize(size, &x, &y);
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minY = any ? std::min(minY, y) : y;
        maxY = any ? std::max(maxY, y) : y;
        any = true;
    }
    cx = (minX + maxX) / 2.0;
    cy = (minY + maxY) / 2.0;
}

// Which record of a pair is written: a linked record takes the placement, the
// descriptive records and the grain line of the piece written first.
struct CPairWrite {
    Celement* first = nullptr;
    bool linked = false;
    bool swapped = false;
};

void WriteOneRecord(Celement& piece, const CPairWrite& pair, int index, int size, int recordSize,
                    int secondSetSize, int secondForm, FILE* file, const CContourSizePositions* positions,
                    CPointRecordStencils* stencils, const CNotchedPoints* notched)
{
    Celement& described = pair.linked && pair.first ? *pair.first : piece;
    WriteDesignByte(pair.linked ? DesignTagLinkedPiece : DesignTagPiece, file);
    WriteDesignByte(PieceTagVersion, file);
    WriteDesignReal(PieceRecordVersionWritten, file);
    WriteDesignByte(PieceTagIndex, file);
    WriteDesignInt(index, file);
    if (piece.GetMeasureValue() != 0.0) {
        WriteDesignByte(PieceTagMeasureBase, file);
        WriteDesignReal(piece.GetMeasureValue(), file);
    }
    WriteDesignByte(PieceTagPointCount, file);
    WriteDesignInt(piece.GetPointCount(), file);
    // Sections go to a file only when they still resolve to points of the contour
    // (resolving drops sections whose points are gone).
    if (DesignStreamState().CurrentDesignMemoryStream || piece.ResolveLayerSections() == 0) {
        for (const CLayerSection* section = piece.GetLayerSections(); section; section = section->next) {
            WriteDesignByte(PieceTagLayerSection, file);
            WriteDesignInt(section->start, file);
            WriteDesignInt(section->span, file);
            WriteDesignInt(section->layer, file);
        }
    }
    if (piece.GetLayer() != -1) {
        WriteDesignByte(PieceTagLayer, file);
        WriteDesignInt(piece.GetLayer(), file);
    }
    WriteDesignByte(PieceTagObjectId, file);
    WriteDesignLong(piece.GetId(), file);
    // The centres are taken at the record's size: size 0 for the one record of the second
    // form.
    const int centreSize = secondForm ? 0 : size;
    if (const int group = described.GetPlacement().groupId; group != 0) {
        double cx = 0.0;
        double cy = 0.0;
        ContourCentreAtSize(described, centreSize, cx, cy);
        WriteDesignByte(PieceTagPlacementGroup, file);
        WriteDesignInt(group, file);
        WriteDesignReal(cx, file);
        WriteDesignReal(cy, file);
    }
    if (const int code = FlipPermissionCode(described.GetPlacement().flags); code != 0) {
        double cx = 0.0;
        double cy = 0.0;
        ContourCentreAtSize(described, centreSize, cx, cy);
        if (!secondForm && size != Design().BaseSizeIndex) {
            double dx = 0.0;
            double dy = 0.0;
            CommonDisplacement(described, size, dx, dy);
            cx -= dx;
            cy -= dy;
        }
        const CDoubleLine grain = described.GetGrainLine();
        WriteDesignByte(PieceTagFlipPermission, file);
        WriteDesignInt(code, file);
        WriteDesignReal(cx, file);
        WriteDesignReal(cy, file);
        WriteDesignReal(std::atan2(grain.y2 - grain.y1, grain.x2 - grain.x1), file);
    }
    WriteDesignByte(PieceTagSizeIndex, file);
    WriteDesignInt(recordSize, file);
    WritePieceHeader(described, file, pair.swapped, pair.linked, secondForm);
    const CDoubleLine grain = described.GetGrainLine();
    WriteDesignByte(PieceTagGrainLine, file);
    WriteDesignReal(grain.x1, file);
    WriteDesignReal(grain.y1, file);
    WriteDesignReal(grain.x2, file);
    WriteDesignReal(grain.y2, file);
    WriteContourPoint(piece, size, secondSetSize, file, false, positions, stencils);
    CNotchedPoints own;
    if (!notched) {
        own.Gather(piece);
        notched = &own;
    }
    const int notches = notched->notches;
    const int specials = SpecialCount(piece);
    if (notches + specials > 0) {
        WriteDesignByte(PieceTagElementCount, file);
        WriteDesignInt(notches + specials, file);
        if (secondForm) {
            WriteNotches(piece, *notched, size, secondSetSize, secondForm, file);
            SaveSpecialChain(piece.GetFirstSpecial(), file, size, secondSetSize, 0);
        } else {
            SaveSpecialChain(piece.GetFirstSpecial(), file, size, secondSetSize, 0);
            WriteNotches(piece, *notched, size, secondSetSize, secondForm, file);
        }
    }
    if (secondForm) {
        WriteDesignByte(PieceTagGrading, file);
        SavePositions(piece, file);
    }
    WriteDesignByte(RecordTagEnd, file);
}

// Tag 13: a notch or an internal element. The piece being built holds base-size values;
// other sizes come with the grading block or the merge of per-size records.
int ReadElementRecord(Celement& piece, FILE* file)
{
    return ReadInternalElements(piece, file, Design().BaseSizeIndex) != 0 ? 1 : 0;
}

}  // namespace

void WritePieceNotches(const Celement& piece, int size, int secondSetSize, int secondForm, FILE* file)
{
    CNotchedPoints notched;
    notched.Gather(piece);
    WriteNotches(piece, notched, size, secondSetSize, secondForm, file);
}

void CNotchedPoints::Gather(const Celement& piece)
{
    points.clear();
    notches = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (const CContourPoint* p = piece.GetPointAt(i); p && p->GetNotches().GetSize() > 0) {
            points.push_back(i);
            notches += p->GetNotches().GetSize();
        }
}

int NotchCount(const Celement& piece)
{
    CNotchedPoints notched;
    notched.Gather(piece);
    return notched.notches;
}

int SpecialCount(const Celement& piece)
{
    int count = 0;
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        ++count;
    return count;
}

void WritePieceHeader(const Celement& piece, FILE* file, int swapped, int linked, int secondForm)
{
    const bool toFile =
        !DesignStreamState().CurrentDesignMemoryStream && !DesignStreamState().ClipboardStream;
    if (piece.IsTemplate())
        WriteDesignByte(PieceTagTemplate, file);
    if (piece.GetStreamOnlyFlag() && !toFile && linked)
        WriteDesignByte(PieceTagStreamOnlyFlag, file);
    if (swapped && !linked)
        WriteDesignByte(PieceTagSeamSideNegative, file);
    const int quantity = piece.GetQuantity();
    WriteDesignByte(PieceTagQuantity, file);
    WriteDesignInt(quantity == -1 && !secondForm ? 0 : quantity, file);
    WriteDesignByte(PieceTagName, file);
    WriteDesignString(piece.GetName().substr(0, NameChars), file);
    WriteDesignByte(PieceTagCode, file);
    WriteDesignString(piece.GetCode().substr(0, NameChars), file);
    WriteDesignByte(PieceTagAnnotation, file);
    WriteDesignString(piece.GetAnnotation().substr(0, AnnotationChars), file);
    const double* measured = piece.GetExtraValues();
    if (measured[0] > 0.001) {
        WriteDesignByte(PieceTagMeasured, file);
        for (int i = 0; i < 4; ++i)
            WriteDesignReal(measured[i], file);
    }
    if (!piece.GetQuality().empty()) {
        WriteDesignByte(PieceTagQuality, file);
        WriteDesignString(piece.GetQuality().substr(0, NameChars), file);
    }
    WriteDesignByte(PieceTagMaterial, file);
    WriteDesignString(piece.GetMaterial().substr(0, MaterialChars), file);
    WriteDesignByte(PieceTagRotation, file);
    WriteDesignInt(piece.GetRotation(), file);
    WriteDesignByte(PieceTagOrientation, file);
    WriteDesignInt(piece.GetOrientationFlags(), file);
    if (piece.GetKeepSeam())
        WriteDesignByte(PieceTagDialogFlag, file);
    WriteDesignByte(PieceTagBufferMode, file);
    WriteDesignInt(piece.GetBufferMode(), file);
    WriteDesignByte(PieceTagBufferWidth, file);
    WriteDesignReal(piece.GetBufferWidth(), file);
    WriteDesignByte(PieceTagTilt, file);
    WriteDesignReal(piece.GetTilt(), file);
    WriteDesignByte(PieceTagFlipMode, file);
    WriteDesignInt(piece.GetFlipMode(), file);
    WriteDesignByte(PieceTagFoldFlags, file);
    WriteDesignInt(piece.GetFoldFlags(), file);
    if (piece.IsOnBoard() && toFile)
        WriteDesignByte(PieceTagOnBoard, file);
    if (piece.GetLinkInt(0) != -1) {
        constexpr int intTags[3] = {PieceTagLinkIntA, PieceTagLinkIntB, PieceTagLinkIntC};
        for (int i = 0; i < 3; ++i) {
            WriteDesignByte(intTags[i], file);
            WriteDesignInt(piece.GetLinkInt(i), file);
        }
        WriteDesignByte(PieceTagLinkReal, file);
        WriteDesignReal(piece.GetLinkValue(), file);
    }
    if (!piece.GetMovieName().empty()) {
        WriteDesignByte(PieceTagMovie, file);
        WriteDesignString(piece.GetMovieName().substr(0, MovieChars), file);
    }
    // A piece's own blocks go with it even when the design has no other shared-model
    // records, so that a save never drops them.
    if (DesignRecords().DesignHasSharedModelData || piece.GetModelBlocks().Any())
        WritePieceModelBlocks(piece, file);
}

void WritePieceRecords(Celement& piece, int index, FILE* file, int secondSetIndex, int secondForm,
                       int secondSetSize, int secondSetBase, CPieceRecordScratch* scratch)
{
    (void)secondSetBase;  // the design's own base is the one the positions measure from
    // Written to a file, a piece without a stored label placement takes the default one;
    // an undo snapshot or the clipboard leaves the piece as it is.
    const bool toFile =
        !DesignStreamState().CurrentDesignMemoryStream && !DesignStreamState().ClipboardStream;
    double label[4];
    if (toFile && !HasStoredLabelPlacement(piece) && PieceLabelPlacement(piece, label))
        StoreLabelPlacement(piece, label);
    // A memory stream keeps the linked piece out: its owner rebuilds it.
    Celement* linked = DesignStreamState().CurrentDesignMemoryStream ? nullptr : piece.GetLinkedPiece();
    Celement* first = &piece;
    Celement* second = linked;
    // The piece with the non-negative seam side goes first.
    const bool swapped = linked && piece.GetSeamSide() < 0;
    if (swapped)
        std::swap(first, second);
    auto writeSize = [&](int size, int recordSize, int setSize, CPieceRecordScratch* room) {
        WriteOneRecord(*first, {first, false, swapped}, index, size, recordSize, setSize, secondForm, file,
                       room ? &room->first : nullptr, room ? &room->firstStencils : nullptr,
                       room ? &room->firstNotched : nullptr);
        if (second)
            WriteOneRecord(*second, {first, true, swapped}, index, size, recordSize, setSize, secondForm,
                           file, room ? &room->second : nullptr, room ? &room->secondStencils : nullptr,
                           room ? &room->secondNotched : nullptr);
    };
    if (secondForm) {
        // One record at the base size; the grading block carries the other sizes.
        writeSize(Design().BaseSizeIndex, 0, -1, nullptr);
    } else {
        // A record per size: the points' positions at every size are summed up once.
        const int sizes = std::max(1, Design().SizeCount);
        std::unique_ptr<CPieceRecordScratch> own;
        if (!scratch) {
            own = std::make_unique<CPieceRecordScratch>();
            scratch = own.get();
        }
        // Written as floats, the sizes but the base go as a read rebuilds them from the file.
        const bool kept = DesignRealsWrittenAsFloats() && Design().BaseSizeIndex < sizes;
        scratch->first.Fill(*first, sizes, kept);
        scratch->firstStencils.Clear();
        scratch->firstNotched.Gather(*first);
        if (second) {
            scratch->second.Fill(*second, sizes, kept);
            scratch->secondStencils.Clear();
            scratch->secondNotched.Gather(*second);
        }
        for (int q = 0; q < sizes; ++q)
            writeSize(q, secondSetIndex * sizes + q, secondSetSize, scratch);
    }
    if (second)
        WriteDesignByte(DesignTagLinkEnd, file);
}

double& PieceRecordVersion()
{
    static double version = 0.0;
    return version;
}

int ReadPieceRecords(FILE* file, int baseIndex, Celement*& result, int& index, int& sizeIndex,
                     int secondSection, CLinkedData* linked, Celement* companion)
{
    // Copies made while reading keep the stored ids only inside a second section; every
    // return clears the switch again.
    struct KeepIdsScope {
        explicit KeepIdsScope(int on) { KeepStoredIds() = on ? 1 : 0; }
        ~KeepIdsScope() { KeepStoredIds() = 0; }
    } keepIds(secondSection);
    result = nullptr;
    index = -1;
    sizeIndex = -1;
    const unsigned mark = DesignReadMark();
    auto piece = std::make_unique<Celement>();
    StartArcSegments();
    double version = 0.0;
    int linkMode = 0;
    int recordKind = -1;
    int declaredPoints = -1;
    int pointRecords = 0;
    std::vector<double> radii;  // of the outline data of a linked-data record
    auto linkedTarget = [&]() -> Celement* {
        if (!linked || linkMode >= 0 || (recordKind != 3 && recordKind != 4))
            return nullptr;
        return linked->lastOfKind[recordKind - 3];
    };
    if (linked) {
        linked->reportedKind = -1;
        linked->taken = false;
    }
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        bool ok = true;
        switch (tag) {
        case RecordTagEnd: break;
        case PieceTagVersion:
            version = ReadDesignReal(file);
            PieceRecordVersion() = version;
            break;
        case PieceTagIndex: index = baseIndex + ReadDesignInt(file); break;
        case PieceTagMeasureBase: piece->SetMeasureValue(ReadDesignReal(file)); break;
        case PieceTagPointCount: declaredPoints = ReadDesignInt(file); break;
        case PieceTagElementCount:
        case PieceTagIgnoredInt:
        case PieceTagIgnoredInt2:
        case PieceTagIgnoredInt3: ReadDesignInt(file); break;
        case PieceTagIgnoredReal:
        case PieceTagIgnoredReal2: ReadDesignReal(file); break;
        case PieceTagLayerSection: {
            const int start = ReadDesignInt(file);
            const int span = ReadDesignInt(file);
            piece->AddLayerSection(start, span, ReadDesignInt(file));
            break;
        }
        case PieceTagObjectId: piece->SetId(ReadDesignLong(file)); break;
        case PieceTagLayer: piece->SetLayer(ReadDesignInt(file)); break;
        case PieceTagSizeIndex: {
            const int s = ReadDesignInt(file);
            sizeIndex = s == -1 ? 0 : s;
            break;
        }
        case PieceTagPlacementGroup:
            piece->GetPlacement().groupId = ReadDesignInt(file);
            ReadDesignReal(file);  // the centre only helps other readers
            ReadDesignReal(file);
            break;
        case PieceTagTemplate: piece->SetTemplate(1); break;
        case PieceTagSeamSideNegative: piece->SetSeamSide(-1); break;
        case PieceTagQuantity: {
            int quantity = ReadDesignInt(file);
            if (quantity == 0 && (!secondSection || version < 7.999))
                quantity = -1;
            piece->SetQuantity(quantity);
            break;
        }
        case PieceTagName: piece->SetName(ReadDesignString(file, NameChars)); break;
        case PieceTagCode: piece->SetCode(ReadDesignString(file, NameChars)); break;
        case PieceTagAnnotation: piece->SetAnnotation(ReadDesignString(file, AnnotationChars)); break;
        case PieceTagMeasured: {
            double values[4];
            for (double& v : values)
                v = ReadDesignReal(file);
            piece->SetExtraValues(values);
            break;
        }
        case PieceTagQuality: piece->SetQuality(ReadDesignString(file, NameChars)); break;
        case PieceTagMaterial: piece->SetMaterial(ReadDesignString(file, MaterialChars)); break;
        case PieceTagOldMaterial: piece->SetMaterial(std::to_string(ReadDesignInt(file))); break;
        case PieceTagRotation: piece->SetRotation(ReadDesignInt(file)); break;
        case PieceTagOrientation: piece->SetOrientationFlags(ReadDesignInt(file)); break;
        case PieceTagBufferMode: {
            const int mode = ReadDesignInt(file);
            piece->SetBufferMode(mode == 100 || (mode >= 200 && mode <= 204) ? mode : 200);
            break;
        }
        case PieceTagOldFold: piece->SetFoldFlags(202); break;
        case PieceTagBufferWidth: piece->SetBufferWidth(ReadDesignReal(file)); break;
        case PieceTagTilt: piece->SetTiltAngle(ReadDesignReal(file)); break;
        case PieceTagFlipMode: piece->SetFlipMode(ReadDesignInt(file)); break;
        case PieceTagFoldFlags: piece->SetFoldFlags(ReadDesignInt(file)); break;
        case PieceTagOnBoard: piece->SetOnBoard(1); break;
        case PieceTagMovie: piece->SetMovieName(ReadDesignString(file, MovieChars)); break;
        case PieceTagGrainLine: {
            CDoubleLine grain;
            grain.x1 = ReadDesignReal(file);
            grain.y1 = ReadDesignReal(file);
            grain.x2 = ReadDesignReal(file);
            grain.y2 = ReadDesignReal(file);
            piece->SetGrainLine(grain);
            break;
        }
        case PieceTagPoint:
            ++pointRecords;
            if (linkedTarget()) {
                double radius = 0.0;
                ok = ReadContourPoints(*piece, file, &radius) != 0;
                radii.resize(static_cast<size_t>(piece->GetPointCount()), 0.0);
                if (ok)
                    radii.back() = radius;
            } else {
                ok = ReadContourPoints(*piece, file) != 0;
            }
            break;
        case PieceTagElement: ok = ReadElementRecord(*piece, file) != 0; break;
        case PieceTagGrading: ok = LoadPositions(*piece, file, companion); break;
        case PieceTagFlipPermission:
        case PieceTagOldFlipPermission: {
            const int code = ReadDesignInt(file);
            // The centre (and the grain angle) only help other readers.
            for (int i = tag == PieceTagFlipPermission ? 3 : 2; i > 0; --i)
                ReadDesignReal(file);
            CPiecePlacement& placement = piece->GetPlacement();
            placement.flags = (placement.flags & ~3) | FlipPermissionFlags(code);
            break;
        }
        case PieceTagLinkIntA: piece->SetLinkInt(0, ReadDesignInt(file)); break;
        case PieceTagLinkIntB: piece->SetLinkInt(1, ReadDesignInt(file)); break;
        case PieceTagLinkIntC: piece->SetLinkInt(2, ReadDesignInt(file)); break;
        case PieceTagLinkReal: piece->SetLinkValue(ReadDesignReal(file)); break;
        case PieceTagLinkMode: linkMode = ReadDesignInt(file); break;
        case PieceTagRecordKind: recordKind = ReadDesignInt(file); break;
        case PieceTagStreamOnlyFlag:
            if (DesignStreamState().CurrentDesignMemoryStream || DesignStreamState().ClipboardStream)
                piece->SetStreamOnlyFlag(1);
            break;
        case PieceTagDialogFlag: piece->SetKeepSeam(1); break;
        default:
            // The shared-model blocks; a piece-level tag without an entry carries nothing.
            if (IsPieceModelBlockTag(tag))
                ok = ReadPieceModelBlock(file, *piece, tag);
            break;
        }
        if (!ok || DesignReadFailedSince(mark))
            return 0;
        if (tag == RecordTagEnd)
            break;
    }
    // Points lost to a damaged tag, or taken from the next record past a damaged end (an
    // arc's point records may become more points).
    if (declaredPoints >= 0 && declaredPoints != pointRecords)
        return 0;
    if (linked) {
        linked->reportedKind = linkMode > 0 ? recordKind : -1;
        if (Celement* target = linkedTarget()) {
            AddOutlineElements(*target, *piece, radii);
            linked->taken = true;
            return 1;
        }
    }
    if (piece->GetPointCount() < 3)
        return 0;
    FinishArcSegments(*piece);
    // The sections name their points by index in the record; keep them by id from now on.
    piece->UpdateLayerSectionAnchors();
    piece->EnsureClockwise(0);
    result = piece.release();
    return 1;
}
