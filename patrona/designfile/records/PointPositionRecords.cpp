// Design records of graded positions and their rule links.
#include <algorithm>
#include <string>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/messagebox.h"

namespace {
// Rows that one byte holds, read back sign-extended; -1 is "no row".
bool RowFitsOneByte(int row) { return row >= -1 && row <= 127; }
constexpr int TagRuleName = 3;
constexpr int TagRowName = 4;
constexpr int TagWideRow = 5;  // the full row number, for rows one byte cannot hold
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
    WriteDesignByte(0, file);
    WriteDesignByte(xLink, file);
    WriteDesignByte(1, file);
    WriteDesignByte(yLink, file);
    WriteDesignByte(2, file);
    WriteDesignByte(rowNumber, file);
    if (!old) {
        if (wide) {
            WriteDesignByte(TagWideRow, file);
            WriteDesignLong(rowNumber, file);
        }
        WriteDesignByte(TagRowName, file);
        WriteDesignString(rowName, file);
    }
    WriteDesignByte(TagRuleName, file);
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
    if (tag == TagWideRow) {
        row = ReadDesignLong(file);
        tag = ReadDesignByte(file);
    }
    // Names are read whole: only entry limits their length.
    std::string text = ReadDesignStringWhole(file);
    if (tag == TagRowName) {
        rowText = text;
        tag = ReadDesignByte(file);
        text = ReadDesignStringWhole(file);
    }
    if (DesignReadFailedSince(mark))
        return 0;
    xLink = bytes[1];
    yLink = bytes[3];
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
    out.Byte(17);
    out.Real(gradeAngle);
    out.Byte(18);
    if (count > 0) {
        // Reading a size past a short array grows it with zeros (GetDX): both grow to
        // the sizes written at once, and the values are read without growing.
        const int last = std::min(count, CGradedValueArray::MaxIndex) - 1;
        dx.ElementAt(last);
        dy.ElementAt(last);
        out.RealPairs(
            count, [this](int i) { return dx.GetAt(i); }, [this](int i) { return dy.GetAt(i); });
    }
    out.Byte(75);
    if (ruleLink.IsLinked()) {
        out.Flush();
        ruleLink.Save(file);
    } else {
        out.Int(0);  // what an unlinked rule link writes
    }
    out.Byte(0);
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
        case 17: SetGradeAngle(ReadDesignReal(file)); break;
        case 18: {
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
        case 75:
            if (!ruleLink.Load(file))
                return 0;
            break;
        case 0: return DesignReadFailedSince(mark) ? 0 : 1;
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
    out.Byte(56);
    out.Long(id.GetId());
    if (marked && !DesignStreamState().OldPointFormat)
        out.Byte(106);
    out.Byte(63);
    SaveGrades(out, file, design.SizeCount);
    if (design.SecondSizeSetEnabled) {
        out.Byte(62);
        secondSet.SaveGrades(out, file, design.SecondSetSizeCount);
    }
    out.Byte(0);
}

int CPointPosition::Load(FILE* file)
{
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case 63:
            if (!LoadGrades(file, Design().SizeCount))
                return 0;
            break;
        case 62:
            if (!secondSet.LoadGrades(file, Design().SecondSetSizeCount))
                return 0;
            break;
        case 106: SetMarked(1); break;
        case 0: return DesignReadFailedSince(mark) ? 0 : 1;
        default: return 0;
        }
    }
}
