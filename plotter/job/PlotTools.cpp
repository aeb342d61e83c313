/*
 * Holds the plot tools of a device and keeps them in one tool file per device number. A CPlotTool
 * pairs its own name and number with a head name and number, where a head number of -1 means none
 * is known, and adds a line type and dash. CPlotToolArray owns the tools, finds them by number or
 * name, and converts them to and from bytes through each tool's Serialize. Store and Load wrap
 * that conversion with file access, returning 1 or 0 and leaving the reason for a failure in
 * m_error.
 */
#include "plotter/job/PlotTools.h"

#include <cstdlib>
#include <cstring>

#include "misc/ComboItemList.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "plotter/job/DeviceCodes.h"

namespace {

// Class name and schema are written with each tool and expected again on reading, so changing
// either affects files already stored.
constexpr const char* kToolClass = "CPlotTool";
constexpr uint16_t kToolSchema = 1;
// A tool file holds a handful of tools; anything far beyond is not a tool file.
constexpr size_t kMaxToolFileBytes = size_t(1) << 24;

// The leading decimal number of a text (0 when it has none).
int LeadingNumber(const std::string& text) { return std::atoi(text.c_str()); }

struct InternalTool {
    int number;
    const char* taggedName;  // tagged-text cutter (91)
    const char* gerberName;  // Gerber cutters (51 to 54), also without its "*"
};

// The order matters: SetInternalTool picks entries by position, counted from 1. A null name means
// that the device kind has no text for that code.
constexpr InternalTool kInternalTools[] = {
    {250, "<CUTME>", "M14*"}, {260, "<DRAG >", nullptr}, {299, "<PENME>", "D1*"}, {275, "<DRILL>", "M43*"},
    {278, nullptr, "M44*"},   {270, "<PUNCH>", "M68*"},  {290, nullptr, nullptr},
};

}  // namespace

// The head follows the tool number only if it is still wholly unset, or if force is given; a
// number of 0 or less never touches it.
void CPlotTool::SetToolName(int number, bool force)
{
    toolNumber = number;
    toolName = std::to_string(number);
    if (number > 0 && (force || (headNumber < 0 && headName.empty()))) {
        headNumber = number;
        headName = toolName;
    }
}

// toolNumber stays as it was. A name such as "12 mm" can set head number 12 with the full text as
// head name, while a name without a leading positive number leaves the head alone even with force.
void CPlotTool::SetToolName(const std::string& name, bool force)
{
    toolName = name;
    if (force || (headNumber < 0 && headName.empty())) {
        const int v = LeadingNumber(name);
        if (v > 0) {
            headNumber = v;
            headName = name;
        }
    }
}

void CPlotTool::SetHeadName(int number)
{
    headName = std::to_string(number);
    // Zero and negative numbers are kept as text, but the head number becomes -1.
    headNumber = number > 0 ? number : -1;
}

void CPlotTool::SetHeadName(int device, const std::string& name)
{
    headName = name;
    // A leading number wins on every device: "12" gives head 12 without a look at the table.
    if (const int v = LeadingNumber(name); v > 0) {
        headNumber = v;
        return;
    }
    headNumber = -1;
    const bool gerber = MotionOf(device) == PlotMotionDialect::Gerber;
    if (!gerber && device != kDeviceEastman)
        return;
    // Names that start with a letter or bracket are looked up exactly: "<DRILL>" gives 275 on
    // Eastman, and "M43*" or "M43" gives 275 on a Gerber device. Without a match the head number
    // stays -1.
    for (const InternalTool& t : kInternalTools) {
        if (device == kDeviceEastman) {
            if (t.taggedName && name == t.taggedName)
                headNumber = t.number;
        } else if (t.gerberName) {
            const std::string full = t.gerberName;
            if (name == full || name == full.substr(0, full.size() - 1))
                headNumber = t.number;
        }
        if (headNumber >= 0)
            return;
    }
}

// Changes the tool number only. Positions 1 to 7 choose from the table, so 4 gives 275; any other
// value falls back to the number at the start of the tool's name, or 0.
void CPlotTool::SetInternalTool(int which)
{
    if (which >= 1 && which <= 7) {
        toolNumber = kInternalTools[which - 1].number;
        return;
    }
    const int v = LeadingNumber(toolName);
    toolNumber = v > 0 ? v : 0;
}

// The order of the fields is the file format, so both branches must change together, and a new
// field would make existing files read wrongly unless the schema tells them apart.
void CPlotTool::Serialize(CComboArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(toolName);
        ar.WriteInt32(toolNumber);
        ar.WriteInt32(headNumber);
        ar.WriteString(headName);
        ar.WriteInt32(dashType);
        ar.WriteInt32(lineTypeNumber);
        ar.WriteDouble(dash.lineLength);
        ar.WriteDouble(dash.bridgeLength);
    } else {
        toolName = ar.ReadString();
        toolNumber = ar.ReadInt32();
        headNumber = ar.ReadInt32();
        headName = ar.ReadString();
        dashType = ar.ReadInt32();
        lineTypeNumber = ar.ReadInt32();
        dash.lineLength = ar.ReadDouble();
        dash.bridgeLength = ar.ReadDouble();
    }
}

// The first tool with the number decides. If its head name is empty the result is null, even when
// a later tool has the same number. The array keeps ownership of the tool returned.
CPlotTool* CPlotToolArray::GetToolByName(int number) const
{
    if (number <= 0)
        return nullptr;
    for (const auto& tool : tools)
        if (tool->GetToolNumber() == number)
            return tool->GetHeadName().empty() ? nullptr : tool.get();
    return nullptr;
}

CPlotTool* CPlotToolArray::GetToolByName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& tool : tools)
        if (tool->GetToolName() == name)
            return tool->GetHeadName().empty() ? nullptr : tool.get();
    return nullptr;
}

// Gives tools with a head name but no head number the free numbers after the highest one below
// 200. Heads 3, 250, -1 and -1 become 3, 250, 4 and 5; numbering stops before 200.
void CPlotToolArray::fixToolNumbers()
{
    int m = 0;
    for (const auto& tool : tools)
        if (const int h = tool->GetHeadNumber(); h > m && h < 200)
            m = h;
    int next = m + 1;
    for (const auto& tool : tools) {
        if (next >= 200)
            break;
        if (tool->GetHeadNumber() < 0 && !tool->GetHeadName().empty())
            tool->SetHeadNumber(next++);
    }
}

std::string CPlotToolArray::GetArchiveFromType(int device)
{
    return platform::WindowsDirectory() + "/TA" + std::to_string(device) + ".SER";
}

std::string CPlotToolArray::ToBytes() const
{
    CComboArchive ar;
    ar.WriteCount(static_cast<uint32_t>(tools.size()));
    for (size_t i = 0; i < tools.size(); ++i) {
        ar.WriteClassTag(i, kToolClass, kToolSchema);
        tools[i]->Serialize(ar);
    }
    return ar.Bytes();
}

// Adds the tools read to those already in the array, so a caller wanting only the file's tools
// must start with an empty one.
int CPlotToolArray::FromBytes(const std::string& bytes)
{
    // Read aside first: a damaged file leaves the array as it was.
    std::vector<std::unique_ptr<CPlotTool>> loaded;
    CComboArchive ar(bytes);
    try {
        const uint32_t count = ar.ReadCount();
        // Every tool takes at least its two-byte tag: a larger count is a damaged file.
        if (count > ar.Remaining() / 2)
            throw CComboArchiveError("the tool count is larger than the file");
        for (uint32_t i = 0; i < count; ++i) {
            if (!ar.ReadClassTag(kToolClass, kToolSchema))
                continue;  // an empty slot
            auto tool = std::make_unique<CPlotTool>();
            tool->Serialize(ar);
            loaded.push_back(std::move(tool));
        }
    } catch (const CComboArchiveError& e) {
        m_error = std::string("damaged tool file: ") + e.what();
        return 0;
    }
    // Reached also when the file held nothing but empty slots; either way it counts as a failure
    // and the array stays unchanged.
    if (loaded.empty()) {
        m_error = "the tool file holds no tools";
        return 0;
    }
    m_error.clear();
    for (auto& tool : loaded)
        tools.push_back(std::move(tool));
    return 1;
}

// Usable on a const array although it sets or clears m_error.
int CPlotToolArray::Store(int device) const
{
    const std::string path = GetArchiveFromType(device);
    if (!platform::WriteFileAtomically(path, ToBytes())) {
        m_error = path + ": the tool file cannot be written";
        return 0;
    }
    m_error.clear();
    return 1;
}

int CPlotToolArray::Load(int device)
{
    const std::string path = GetArchiveFromType(device);
    bool missing = false;
    const auto bytes = platform::ReadWholeFile(path, kMaxToolFileBytes, &missing);
    if (!bytes) {
        m_error = path + (missing ? ": no tool file" : ": the tool file cannot be read");
        return 0;
    }
    const int result = FromBytes(*bytes);
    // FromBytes knows only the contents, so the path is put in front of its reason here.
    if (!result)
        m_error = path + ": " + m_error;
    return result;
}
