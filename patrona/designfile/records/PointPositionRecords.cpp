// Design records of graded positions and their rule links.
#include <algorithm>
#include <string>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/messagebox.h"

namespace {
// Rows that one byte holds, read back sign-extended; -1 is "no row".
bool RowFitsOneByte(int row) { return row >= -1 && row <= 127; }
}  // namespace

// --- rule link -------------------------------------------------------------------

void CPointRuleNames::Save(FILE* file) const
{
    if (!IsLinked()) {
        WriteDesignInt(0, file);
        return;
    }
    const bool old = DesignStreamState().OldPointFormat != 0;
    const bool wide = !RowFitsOneByte(rowNumber);
    if (wide && old) {
        // The older layout has no room for the row: refuse the save rather than store
        // another row. One message per save.
        if (DesignStreamState().DesignWriteOk)
            CallHook(ModelHooks().AppMessageBox, 0,
                     "Rule \"" + ruleName + "\" is linked to row " + std::to_string(rowNumber + 1) +
                         ", which the older file format cannot store. The file was not saved.",
                     static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        MarkDesignWriteError();
    }
    int length = 8 + static_cast<int>(ruleName.size());
    if (!old)
        length += 2 + static_cast<int>(rowName.size());
    if (wide && !old)
        length += 5;
    WriteDesignInt(length, file);
    WriteDesignByte(RuleLinkTagXLink, file);
    WriteDesignByte(xLink, file);
    WriteDesignByte(RuleLinkTagYLink, file);
    WriteDesignByte(yLink, file);
    WriteDesignByte(RuleLinkTagRow, file);
    WriteDesignByte(rowNumber, file);
    if (!old) {
        if (wide) {
            WriteDesignByte(RuleLinkTagWideRow, file);
            WriteDesignLong(rowNumber, file);
        }
        WriteDesignByte(RuleLinkTagRowName, file);
        WriteDesignString(rowName, file);
    }
    WriteDesignByte(RuleLinkTagRuleName, file);
    WriteDesignString(ruleName, file);
}

int CPointRuleNames::Load(FILE* file)
{
    const unsigned mark = DesignReadMark();
    const int length = ReadDesignInt(file);
    if (length == 0)
        return DesignReadFailedSince(mark) ? 0 : 1;
    int bytes[6];
    for (int& b : bytes)
        b = static_cast<signed char>(static_cast<unsigned char>(ReadDesignByte(file)));
    int row = bytes[5];
    std::string rowText;
    int tag = ReadDesignByte(file);
    if (tag == RuleLinkTagWideRow) {
        row = ReadDesignLong(file);
        tag = ReadDesignByte(file);
    }
    // Names are read whole: only entry limits their length.
    std::string text = ReadDesignStringWhole(file);
    if (tag == RuleLinkTagRowName) {
        rowText = text;
        tag = ReadDesignByte(file);
        text = ReadDesignStringWhole(file);
    }
    if (DesignReadFailedSince(mark))
        return 0;
    SetAxes(bytes[1], bytes[3]);
    rowNumber = row;
    rowName = rowText;
    ruleName = text;
    return 1;
}

// --- grading blocks --------------------------------------------------------------

void CPointPositionData::SaveGrades(FILE* file, int count) const
{
    // A large design writes millions of steps: the block goes to the stream in one piece.
    CDesignRecordBuffer out(file);
    SaveGrades(out, file, count);
}

void CPointPositionData::SaveGrades(CDesignRecordBuffer& out, FILE* file, int count) const
{
    if (count < 0)
        count = Design().SizeCount;
    out.Byte(GradesTagAngle);
    out.Real(gradeAngle);
    out.Byte(GradesTagSteps);
    if (count > 0) {
        // Reading a size past a short array grows it with zeros (GetDX): both grow to
        // the sizes written at once, and the values are read without growing.
        const int last = std::min(count, CGradedValueArray::MaxIndex) - 1;
        dx.ElementAt(last);
        dy.ElementAt(last);
        out.RealPairs(
            count, [this](int i) { return dx.GetAt(i); }, [this](int i) { return dy.GetAt(i); });
    }
    out.Byte(GradesTagRuleLink);
    if (ruleLink.IsLinked()) {
        out.Flush();
        ruleLink.Save(file);
    } else {
        out.Int(0);  // what an unlinked rule link writes
    }
    out.Byte(RecordTagEnd);
}

int CPointPositionData::LoadGrades(FILE* file, int count)
{
    if (count < 0)
        count = Design().SizeCount;
    if (count > MaxSizeCount)
        return 0;
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case GradesTagAngle: SetGradeAngle(ReadDesignReal(file)); break;
        case GradesTagSteps: {
            // Straight into the arrays: loading is no manual edit, the link stays. Sizes
            // beyond those the arrays hold are read and dropped.
            const int held = DesignStreamState().GradeStoreLimit;
            const int store = held >= 0 && held < count ? held : count;
            double xy[2 * MaxSizeCount];  // x and y of each size in turn
            ReadDesignReals(file, xy, 2 * count);
            for (int i = 0; i < store; ++i) {
                dx[i] = xy[2 * i];
                dy[i] = xy[2 * i + 1];
            }
            break;
        }
        case GradesTagRuleLink:
            if (!ruleLink.Load(file))
                return 0;
            break;
        case RecordTagEnd: return DesignReadFailedSince(mark) ? 0 : 1;
        default: return 0;
        }
        if (DesignReadFailedSince(mark))
            return 0;
    }
}

// --- position record -------------------------------------------------------------

void CPointPosition::Save(FILE* file) const
{
    const CDesignContext& design = Design();
    CDesignRecordBuffer out(file);
    out.Byte(PositionsTagPosition);
    out.Long(id.GetId());
    if (marked && !DesignStreamState().OldPointFormat)
        out.Byte(PositionTagMarked);
    out.Byte(PositionTagFirstSet);
    SaveGrades(out, file, design.SizeCount);
    if (design.SecondSizeSetEnabled) {
        out.Byte(PositionTagSecondSet);
        secondSet.SaveGrades(out, file, design.SecondSetSizeCount);
    }
    out.Byte(RecordTagEnd);
}

int CPointPosition::Load(FILE* file)
{
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case PositionTagFirstSet:
            if (!LoadGrades(file, Design().SizeCount))
                return 0;
            break;
        case PositionTagSecondSet:
            if (!secondSet.LoadGrades(file, Design().SecondSetSizeCount))
                return 0;
            break;
        case PositionTagMarked: SetMarked(1); break;
        case RecordTagEnd: return DesignReadFailedSince(mark) ? 0 : 1;
        default: return 0;
        }
    }
}
