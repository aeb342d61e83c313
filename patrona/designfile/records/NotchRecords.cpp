// Per-size design records of notches.
#include <cmath>
#include <memory>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"

void CNotchShape::Save(FILE* file, int count) const
{
    for (int s = 0; s < count; ++s) {
        WriteDesignByte(NotchShapeTagMode, file);
        WriteDesignInt(GetAt(s), file);
        WriteDesignByte(NotchShapeTagPointDistance, file);
        WriteDesignReal(PointDistance.GetAt(s), file);
        WriteDesignByte(NotchShapeTagBaseX, file);
        WriteDesignReal(BaseX.GetAt(s), file);
        WriteDesignByte(NotchShapeTagEndX, file);
        WriteDesignReal(EndX.GetAt(s), file);
        WriteDesignByte(NotchShapeTagBaseY, file);
        WriteDesignReal(BaseY.GetAt(s), file);
        WriteDesignByte(NotchShapeTagEndY, file);
        WriteDesignReal(EndY.GetAt(s), file);
    }
    WriteDesignByte(RecordTagEnd, file);
}

int CNotchShape::Load(FILE* file, int count)
{
    const unsigned mark = DesignReadMark();
    // The caller's count may itself come from a file: never past the size table's room.
    const int limit = count < MaxSizeCount ? count : MaxSizeCount;
    int size = 0;
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (tag == RecordTagEnd)
            return DesignReadFailedSince(mark) ? 0 : 1;
        // A record with more sizes than the set has is broken, not a reason to grow.
        if (tag < NotchShapeTagMode || tag > NotchShapeTagEndY || size >= limit)
            return 0;
        // Sizes beyond those a positions block's reader holds are read and dropped.
        const int held = DesignStreamState().GradeStoreLimit;
        const bool store = held < 0 || size < held;
        if (tag == NotchShapeTagMode) {
            const int value = ReadDesignInt(file);
            if (store)
                SetAt(size, value);
        } else {
            const double value = ReadDesignReal(file);
            CGradedValueArray* arrays[] = {&PointDistance, &BaseX, &EndX, &BaseY, &EndY};
            if (store)
                arrays[tag - NotchShapeTagPointDistance]->SetAt(size, value);
            if (tag == NotchShapeTagEndY)
                ++size;
        }
        if (DesignReadFailedSince(mark))
            return 0;
    }
}

void Cnotch::SaveSizeRecord(FILE* file) const
{
    const CDesignContext& design = Design();
    WriteDesignByte(PositionsTagNotch, file);
    WriteDesignLong(Id.GetId(), file);
    WriteDesignByte(NotchShapesTagFirstSet, file);
    FirstSetShape.Save(file, design.SizeCount);
    if (design.SecondSizeSetEnabled) {
        WriteDesignByte(NotchShapesTagSecondSet, file);
        // Read back, the second set counts as filled: each size is written with the grading
        // the program gives it when that set is put first. A set never filled (a notch made
        // or read while the set was off) takes the first set's base-size grading at every
        // size (see SwapSizeSets); a size of a filled set left at 0 (a file's) the grading
        // a new notch gets there.
        const int pendingMode = SecondSetPending ? FirstSetShape.GetModeAt(design.BaseSizeIndex) : 0;
        const auto modeAt = [&](int size) {
            if (pendingMode != 0)
                return pendingMode;
            const int mode = SecondSetShape.GetModeAt(size);
            return mode != 0 ? mode : GetNotchDefaultGrading();
        };
        bool asItStands = true;
        for (int size = 0; size < design.SecondSetSizeCount; ++size)
            asItStands = asItStands && modeAt(size) == SecondSetShape.GetModeAt(size);
        if (!asItStands) {
            CNotchShape written;
            written.CopyFrom(SecondSetShape);
            for (int size = 0; size < design.SecondSetSizeCount; ++size)
                written.SetAt(size, modeAt(size));
            written.Save(file, design.SecondSetSizeCount);
        } else {
            SecondSetShape.Save(file, design.SecondSetSizeCount);
        }
    }
    WriteDesignByte(RecordTagEnd, file);
}

int Cnotch::LoadSizeRecord(FILE* file)
{
    for (;;) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case RecordTagEnd: return 1;
        case NotchShapesTagSecondSet:
            if (!SecondSetShape.Load(file, Design().SecondSetSizeCount))
                return 0;
            SecondSetPending = 0;
            break;
        case NotchShapesTagFirstSet:
            if (!FirstSetShape.Load(file, Design().SizeCount))
                return 0;
            break;
        default: return 0;
        }
    }
}

// --- notch records of a piece record ---------------------------------------------

namespace {
constexpr int NotchMaxNameChars = 127;

}  // namespace

int NotchRecordCode(int kind)
{
    const int operation = GetNotchKindOperation(kind);
    return operation != 0 ? operation * 10 + 10000 : NotchModeDefault;
}

double NormalizeRecordNotchAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // A huge angle from a damaged file must not spin the loops below for ages.
    if (std::fabs(degrees) > 720.0)
        degrees = std::fmod(degrees, 360.0);
    double a = std::round(degrees * 10.0) / 10.0;
    while (a > 180.0)
        a -= 360.0;
    while (a <= -180.0)
        a += 360.0;
    return a;
}

void WriteNotchRecord(int size, FILE* file, int secondSetSize, int secondSetBase, const Cnotch& notch,
                      int ordinal, int pointIndex)
{
    const CNotchShape& shape = notch.FirstSetShape;
    double dx = 0.0;
    double dy = 0.0;
    if (secondSetSize >= 0 && secondSetSize != secondSetBase) {
        const CNotchShape& second = notch.SecondSetShape;
        dx = second.BaseX.GetAt(secondSetSize) - second.BaseX.GetAt(secondSetBase);
        dy = second.BaseY.GetAt(secondSetSize) - second.BaseY.GetAt(secondSetBase);
    }
    WriteDesignByte(PieceTagElement, file);
    WriteDesignByte(NotchTagKind, file);
    WriteDesignInt(notch.Kind, file);
    WriteDesignByte(NotchTagId, file);
    WriteDesignLong(notch.Id.GetId(), file);
    WriteDesignByte(NotchTagLength, file);
    WriteDesignReal(notch.Length, file);
    WriteDesignByte(NotchTagPointIndex, file);
    WriteDesignInt(pointIndex, file);
    WriteDesignByte(NotchTagOrdinal, file);
    WriteDesignInt(ordinal, file);
    WriteDesignByte(NotchTagMode, file);
    WriteDesignInt(shape.GetModeAt(size), file);
    WriteDesignByte(NotchTagCode, file);
    WriteDesignLong(notch.ModeCode, file);
    if (notch.LayerIndex != -1) {
        WriteDesignByte(NotchTagLayer, file);
        WriteDesignInt(notch.LayerIndex, file);
    }
    WriteDesignByte(NotchTagAngle, file);
    WriteDesignReal(notch.Angle, file);
    WriteDesignByte(NotchTagWidth, file);
    WriteDesignReal(notch.Width, file);
    if (notch.NotchFlag)
        WriteDesignByte(NotchTagFlag, file);
    WriteDesignByte(NotchTagDistance, file);
    WriteDesignReal(shape.PointDistance.GetAt(size), file);
    if (!notch.Name.empty()) {
        WriteDesignByte(NotchTagName, file);
        WriteDesignString(notch.Name.substr(0, NotchMaxNameChars), file);
    }
    WriteDesignByte(NotchTagFirstPoint, file);
    WriteDesignReal(shape.BaseX.GetAt(size) + dx, file);
    WriteDesignReal(shape.BaseY.GetAt(size) + dy, file);
    WriteDesignByte(NotchTagSecondPoint, file);
    WriteDesignReal(shape.EndX.GetAt(size) + dx, file);
    WriteDesignReal(shape.EndY.GetAt(size) + dy, file);
    WriteDesignByte(RecordTagEnd, file);
}

int ReadNotchField(FILE* file, int tag, int size, Cnotch& notch, int& pointIndex, int& ordinal)
{
    CNotchShape& shape = notch.FirstSetShape;
    switch (tag) {
    case NotchTagKind:
        notch.Kind = ReadDesignInt(file);
        if (IsNotchKind(notch.Kind))
            notch.ModeCode = NotchRecordCode(notch.Kind);
        break;
    case NotchTagId:
    case NotchTagOldId: notch.Id.SetId(ReadDesignLong(file)); break;
    case NotchTagLength: notch.Length = ReadDesignReal(file); break;
    case NotchTagPointIndex: pointIndex = ReadDesignInt(file); break;
    case NotchTagOrdinal: ordinal = ReadDesignInt(file); break;
    case NotchTagMode: shape.SetAt(size, ReadDesignInt(file)); break;
    case NotchTagCode: notch.ModeCode = ReadDesignLong(file); break;
    case NotchTagOldCode: notch.ModeCode = ReadDesignInt(file); break;
    case NotchTagLayer: notch.LayerIndex = ReadDesignInt(file); break;
    case NotchTagAngle: notch.Angle = NormalizeRecordNotchAngle(ReadDesignReal(file)); break;
    case NotchTagWidth: notch.Width = ReadDesignReal(file); break;
    case NotchTagFlag: notch.NotchFlag = 1; break;
    case NotchTagDistance: shape.PointDistance.SetAt(size, ReadDesignReal(file)); break;
    case NotchTagName: notch.Name = ReadDesignString(file, NotchMaxNameChars); break;
    case NotchTagFirstPoint:
        shape.BaseX.SetAt(size, ReadDesignReal(file));
        shape.BaseY.SetAt(size, ReadDesignReal(file));
        break;
    case NotchTagSecondPoint:
        shape.EndX.SetAt(size, ReadDesignReal(file));
        shape.EndY.SetAt(size, ReadDesignReal(file));
        break;
    case NotchTagMovieName: SkipDesignString(file); break;
    case NotchTagThreeInts:
        for (int i = 0; i < 3; ++i)
            ReadDesignInt(file);
        break;
    case NotchTagIgnoredLong:
    case NotchTagLongIgnored: ReadDesignLong(file); break;
    case NotchTagIgnoredInt:
    case NotchTagIgnoredInt2: ReadDesignInt(file); break;
    case NotchTagIgnoredReal: ReadDesignReal(file); break;
    case NotchTagNothing: break;
    default: return 0;
    }
    return 1;
}

Cnotch* ReadNotch(FILE* file, int size, int& pointIndex, int& ordinal)
{
    if (size < 0 || size >= MaxSizeCount)
        return nullptr;
    const unsigned mark = DesignReadMark();
    auto notch = std::make_unique<Cnotch>();
    notch->FirstSetShape.SetAt(size, GetNotchDefaultGrading());
    pointIndex = -1;
    ordinal = 0;
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return nullptr;
        if (tag == RecordTagEnd)
            return notch.release();
        // Tags without an entry carry nothing here.
        ReadNotchField(file, tag, size, *notch, pointIndex, ordinal);
    }
}
