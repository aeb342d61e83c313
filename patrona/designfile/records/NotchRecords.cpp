// Per-size design records of notches.
#include <cmath>
#include <memory>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/notches/Notch.h"

void CNotchShape::Save(FILE* file, int count) const
{
    for (int s = 0; s < count; ++s) {
        WriteDesignByte(10, file);
        WriteDesignInt(GetAt(s), file);
        WriteDesignByte(11, file);
        WriteDesignReal(PointDistance.GetAt(s), file);
        WriteDesignByte(12, file);
        WriteDesignReal(BaseX.GetAt(s), file);
        WriteDesignByte(13, file);
        WriteDesignReal(EndX.GetAt(s), file);
        WriteDesignByte(14, file);
        WriteDesignReal(BaseY.GetAt(s), file);
        WriteDesignByte(15, file);
        WriteDesignReal(EndY.GetAt(s), file);
    }
    WriteDesignByte(0, file);
}

int CNotchShape::Load(FILE* file, int count)
{
    const unsigned mark = DesignReadMark();
    // The caller's count may itself come from a file: never past the size table's room.
    const int limit = count < MaxSizeCount ? count : MaxSizeCount;
    int size = 0;
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (tag == 0)
            return DesignReadFailedSince(mark) ? 0 : 1;
        // A record with more sizes than the set has is broken, not a reason to grow.
        if (tag < 10 || tag > 15 || size >= limit)
            return 0;
        // Sizes beyond those a positions block's reader holds are read and dropped.
        const int held = DesignStreamState().GradeStoreLimit;
        const bool store = held < 0 || size < held;
        if (tag == 10) {
            const int value = ReadDesignInt(file);
            if (store)
                SetAt(size, value);
        } else {
            const double value = ReadDesignReal(file);
            CGradedValueArray* arrays[] = {&PointDistance, &BaseX, &EndX, &BaseY, &EndY};
            if (store)
                arrays[tag - 11]->SetAt(size, value);
            if (tag == 15)
                ++size;
        }
        if (DesignReadFailedSince(mark))
            return 0;
    }
}

void Cnotch::SaveSizeRecord(FILE* file) const
{
    const CDesignContext& design = Design();
    WriteDesignByte(9, file);
    WriteDesignLong(Id.GetId(), file);
    WriteDesignByte(8, file);
    FirstSetShape.Save(file, design.SizeCount);
    if (design.SecondSizeSetEnabled) {
        WriteDesignByte(7, file);
        SecondSetShape.Save(file, design.SecondSetSizeCount);
    }
    WriteDesignByte(0, file);
}

int Cnotch::LoadSizeRecord(FILE* file)
{
    for (;;) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case 0: return 1;
        case 7:
            if (!SecondSetShape.Load(file, Design().SecondSetSizeCount))
                return 0;
            SecondSetPending = 0;
            break;
        case 8:
            if (!FirstSetShape.Load(file, Design().SizeCount))
                return 0;
            break;
        default: return 0;
        }
    }
}

// --- notch records of a piece record ---------------------------------------------

namespace {
constexpr int NotchTagKind = 1;
constexpr int NotchTagFirstPoint = 2;
constexpr int NotchTagSecondPoint = 3;
constexpr int NotchTagMode = 5;
constexpr int NotchTagOldCode = 6;
constexpr int NotchTagWidth = 7;
constexpr int NotchTagIgnoredReal = 8;
constexpr int NotchTagDistance = 9;
constexpr int NotchTagLength = 10;
constexpr int NotchTagPointIndex = 11;
constexpr int NotchTagOrdinal = 12;
constexpr int NotchTagIgnoredInt = 13;
constexpr int NotchTagNothing = 14;
constexpr int NotchTagLayer = 15;
constexpr int NotchTagAngle = 16;
constexpr int NotchTagIgnoredLong = 24;
constexpr int NotchTagOldId = 32;
constexpr int NotchTagCode = 38;
constexpr int NotchTagMovieName = 39;
constexpr int NotchTagIgnoredInt2 = 55;
constexpr int NotchTagId = 56;
constexpr int NotchTagLongIgnored = 84;
constexpr int NotchTagThreeInts = 99;
constexpr int NotchTagFlag = 116;
constexpr int NotchTagName = 127;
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
    WriteDesignByte(13, file);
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
    WriteDesignByte(0, file);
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
        if (tag == 0)
            return notch.release();
        // Tags without an entry carry nothing here.
        ReadNotchField(file, tag, size, *notch, pointIndex, ordinal);
    }
}
