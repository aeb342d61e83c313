#pragma once
// The tools of a plot device: each names a head (or an internal tool code such as the
// knife 250 or the drill 275) and a line pattern. The tools of one device code are kept
// in its tool file TA<code>.SER in the Windows folder, an object archive of the
// framework the suite was first written on.

#include <memory>
#include <string>
#include <vector>

class CComboArchive;

class CDash {
public:
    double lineLength = 0.0;
    double bridgeLength = 0.0;
    double extra = 0.0;  // copied with the dash, never stored
};

class CPlotTool {
public:
    CPlotTool() = default;

    int GetToolNumber() const { return toolNumber; }
    int GetHeadNumber() const { return headNumber; }
    int GetDashType() const { return dashType; }
    int GetLineTypeNumber() const { return lineTypeNumber; }
    std::string GetToolName() const { return toolName; }
    std::string GetHeadName() const { return headName; }
    CDash GetDashParam() const { return dash; }

    void SetToolNumber(int n) { toolNumber = n; }
    void SetHeadNumber(int n) { headNumber = n; }
    void SetDashType(int t) { dashType = t; }
    void SetLineTypeNumber(int n) { lineTypeNumber = n; }
    void SetDashLineLength(double v) { dash.lineLength = v; }
    void SetDashBridgeLength(double v) { dash.bridgeLength = v; }
    void SetDashParam(const CDash& d) { dash = d; }

    // Tool number and name n; the head too when n > 0 and (force, or the tool has no head).
    void SetToolName(int number, bool force);
    // The name (the number stays); the head from its leading number when forced or headless.
    void SetToolName(const std::string& name, bool force);
    // Head name n in decimal; head number n when above 0, else -1.
    void SetHeadName(int number);
    // The head name; its number from the name's leading number, or for the Gerber and
    // tagged-text cutters from their internal head names.
    void SetHeadName(int device, const std::string& name);
    // Tool number of internal tool 1 to 7 (knife, drag knife, pen, drill, ...).
    void SetInternalTool(int which);

    void Serialize(CComboArchive& archive);

private:
    int lineTypeNumber = 0;
    int toolNumber = -1;
    std::string toolName;
    int headNumber = -1;
    std::string headName;
    int dashType = 0;
    CDash dash;
};

class CPlotToolArray {
public:
    int GetSize() const { return static_cast<int>(tools.size()); }
    CPlotTool* GetTool(int index) const { return tools[static_cast<size_t>(index)].get(); }
    void Add(const CPlotTool& tool) { tools.push_back(std::make_unique<CPlotTool>(tool)); }

    // The first tool of that number (null for 0 or less, or when its head name is empty).
    CPlotTool* GetToolByName(int number) const;
    // The first tool of that name, compared byte-wise (null for an empty name, or when
    // its head name is empty).
    CPlotTool* GetToolByName(const std::string& name) const;

    // The tool file of the device code, replaced whole; 1 on success, 0 (with Error())
    // when it cannot be written, the old file then kept.
    int Store(int device) const;
    // Reads the tool file of the device code into this (empty) array; 1 when the file was
    // read and holds at least one tool. Else 0, the array unchanged and the reason in
    // Error(): all of the file's tools or none.
    int Load(int device);
    // Why the last Load, FromBytes or Store failed (empty after a success).
    const std::string& Error() const { return m_error; }
    // Head numbers below 200 for the tools with a head name but no head number.
    void fixToolNumbers();

    static std::string GetArchiveFromType(int device);
    // The archive bytes of the array, and the array read from such bytes.
    std::string ToBytes() const;
    int FromBytes(const std::string& bytes);

private:
    std::vector<std::unique_ptr<CPlotTool>> tools;
    mutable std::string m_error;
};
