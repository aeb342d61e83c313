// Design record of a dart inside its start point's record.
#include <string>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/notches/Dart.h"

void Cmatper::Save(FILE* file, int size, int secondSetSize) const
{
    // At a size other than the base, the position a read of the file rebuilds, as the
    // outline's points are written.
    double x = 0.0;
    double y = 0.0;
    RecordPositionAtSize(*this, ClampSize(size), secondSetSize, x, y);
    WriteDesignByte(PointTagDart, file);
    SaveRuleNames(file);
    WriteDesignReal(x, file);
    WriteDesignReal(y, file);
    WriteDesignInt(PointOffset, file);
    // Complemented, so always negative: tells the reader that a radius follows.
    WriteDesignInt(~DrillMode, file);
    WriteDesignReal(DrillRadius, file);
    WriteDesignReal(DrillDistance, file);
    WriteDesignLong(GetDartPointId(), file);
    if (GetSizeIndex() != -1) {
        WriteDesignByte(PointTagAttachedCode, file);
        WriteDesignInt(GetSizeIndex(), file);
    }
    if (!DesignStreamState().OldPointFormat && !GetName().empty()) {
        WriteDesignByte(PointTagAttachedName, file);
        WriteDesignString(GetName().substr(0, 127), file);
    }
}
