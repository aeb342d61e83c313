// Per-size design records of notches.
#include "patrona/designfile/DesignStream.h"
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
        if (tag == 10) {
            SetAt(size, ReadDesignInt(file));
        } else {
            const double value = ReadDesignReal(file);
            CGradedValueArray* arrays[] = {&PointDistance, &BaseX, &EndX, &BaseY, &EndY};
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
