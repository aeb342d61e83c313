/*
 * Works out seam widths per segment, fits corner codes to points with one or two seamed sides, and
 * keeps the automatic reseam flags. Labels pass through the family check first, and the count of
 * seamed sides rests on the segment widths. The flags are one static value, filled from the ini
 * profile and written back to it.
 */
#include "patrona/notches/SeamValues.h"

#include <iterator>

#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

// Only the first letter counts: "yes" is on, while "1" and "true" are off.
bool IsOn(const std::string& value) { return !value.empty() && (value[0] == 'Y' || value[0] == 'y'); }

const char* TwoSidedLabel(int code)
{
    switch (code) {
    case SeamCornerPP: return "PP";
    case SeamCornerM1: return "M1";
    case SeamCornerM2: return "M2";
    case SeamCornerL1: return "L1";
    case SeamCornerL2: return "L2";
    case SeamCornerBS: return "BS";
    case SeamCornerLL: return "LL";
    default: return "Common";
    }
}

const char* OneSidedLabel(int code)
{
    switch (code) {
    case SeamCornerAlong: return "Along";
    case SeamCornerMirror: return "Mirror";
    default: return "Perpendicular";
    }
}

}  // namespace

int SeamCornerInFamily(int code, bool twoSided)
{
    if (twoSided) {
        for (int c : TwoSidedCornerCodes)
            if (c == code)
                return code;
    } else {
        for (int c : OneSidedCornerCodes)
            if (c == code)
                return code;
    }
    // A code not listed for the family becomes the common one, labelled "Common" for two sides and
    // "Perpendicular" for one.
    return SeamCornerCommon;
}

std::string SeamCornerLabel(int code, bool twoSided)
{
    code = SeamCornerInFamily(code, twoSided);
    return twoSided ? TwoSidedLabel(code) : OneSidedLabel(code);
}

CSegmentSeam SegmentSeam(const CContourPoint& p, const CContourPoint& q)
{
    CSegmentSeam seam;
    seam.start = p.GetSeamWidth();
    // With width 10 here and 15 at q, the seam stays 10 throughout if the flag is off, and runs
    // from 10 to 15 if it is on without a second width.
    if (p.GetSeamFlag())
        seam.end = p.HasSecondSeamWidth() ? p.GetSecondSeamWidth() : q.GetSeamWidth();
    else
        seam.end = seam.start;
    return seam;
}

CSegmentSeam SegmentSeamAt(const Ccont& contour, int index)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return {};
    // Wrapping lets SeamCornerSides ask for index -1 at point 0 and get the closing segment.
    index = CContourPath::Wrap(index, n);
    return SegmentSeam(*contour.GetPointAt(index), *contour.GetPointAt((index + 1) % n));
}

int SeamCornerSides(const Ccont& contour, int index)
{
    return (SegmentSeamAt(contour, index - 1).Seamed() ? 1 : 0) +
           (SegmentSeamAt(contour, index).Seamed() ? 1 : 0);
}

int& AutoReseamFlags()
{
    static int flags = 0;
    return flags;
}
VELMORA_STATE_STRUCT(Document, AutoReseamFlags);

void LoadAutoReseamFlags()
{
    const std::string section = NotchSettingsSection();
    // Cleared first, since the lines below only switch bits on.
    AutoReseamFlags() = 0;
    if (IsOn(platform::GetProfileString(platform::kVelmoraIni, section, "AutoReseam", "YES")))
        AutoReseamFlags() |= AutoReseamRebuild;
    if (IsOn(platform::GetProfileString(platform::kVelmoraIni, section, "AutoUpdateNotches", "NO")))
        AutoReseamFlags() |= AutoReseamNotches;
}

void SaveAutoReseamFlags()
{
    const std::string section = NotchSettingsSection();
    platform::WriteProfileString(platform::kVelmoraIni, section, "AutoReseam",
                                 (AutoReseamFlags() & AutoReseamRebuild) ? "YES" : "NO");
    platform::WriteProfileString(platform::kVelmoraIni, section, "AutoUpdateNotches",
                                 (AutoReseamFlags() & AutoReseamNotches) ? "YES" : "NO");
}
