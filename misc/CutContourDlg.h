// The cut-contour selection dialog: the user divides a piece outline into cuts
// (a start point, a direction, a length in edges and a text layer each), moving
// their ends from corner to corner, reversing, adding, deleting and reordering
// them. Neighbouring cuts stay joined: when one cut's end moves, the cut that
// shared that point follows unless "keep the other cuts" is checked.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "misc/Contour.h"

enum : int {
    IDD_MISC_CUTCONTOUR = 465,
    IDC_CUT_MARKERLABEL = 1443,
    IDC_CUT_FLAG = 4335,
    IDC_CUT_TITLE = 4336,
    IDC_CUT_MARKERNUM = 4337,
    IDC_CUT_DIRECTION = 4338,
    IDC_CUT_FRAME = 4339,
    IDC_CUT_WHOLE = 4342,
    IDC_CUT_STARTFWD = 4343,
    IDC_CUT_ADD = 4344,
    IDC_CUT_STARTBACK = 4345,
    IDC_CUT_MARKER = 4346,
    IDC_CUT_DELETE = 4350,
    IDC_CUT_SHORTEN = 4352,
    IDC_CUT_LENGTHEN = 4353,
    IDC_CUT_LAYERBOX = 4428,
    IDC_CUT_LAYERNAMED = 4429,
    IDC_CUT_LAYERFROMBOX = 4430,
    IDC_CUT_LAYERNONE = 4431,
    IDC_CUT_NUMBER = 4433,
    IDC_CUT_LIST = 4494,
    IDC_CUT_KEEPOTHERS = 4498,
    IDC_CUT_FREESTEP = 4499,
};

// The cuts of one contour being edited and the rules that move them; no window.
class CCutContourEdit {
public:
    CCutContourEdit() = default;
    CCutContourEdit(const InterfacePoint* points, int count, int closed, const std::vector<tagCutNode>& cuts);

    myContour m_contour;
    int m_current = 0;
    int m_freeStepping = 0;
    int m_keepOthers = 0;

    std::vector<tagCutNode>& Cuts() { return m_contour.CutNodes(); }
    const std::vector<tagCutNode>& Cuts() const { return m_contour.CutNodes(); }
    int CutCount() const { return m_contour.getNumNodes(); }
    tagCutNode* Current();
    int PointCount() const { return m_contour.GetSize(); }
    bool Closed() const { return m_contour.IsClosed(); }
    bool Clockwise() const { return m_contour.getCW() == 1; }

    // Points and spans of a cut (start code s, length L).
    int StartPoint(int32_t s) const;
    int EndPoint(int32_t s, int32_t length) const;
    int Span(int32_t s, int point) const;
    int MaxLength(int32_t s) const;

    // One step of a cut's end or start to the next corner (every point with free
    // stepping). The cut is changed in place; trials work on copies.
    void LengthStep(tagCutNode& cut, bool lengthen) const;
    void StartStep(tagCutNode& cut, bool forward) const;
    // The start code reduced modulo the point count and the length into range.
    void Normalise(tagCutNode& cut) const;

    // The commands. Each returns true when the cut list changed.
    bool Lengthen()
    {
        return StepCommand([this](tagCutNode& c) { LengthStep(c, true); });
    }
    bool Shorten()
    {
        return StepCommand([this](tagCutNode& c) { LengthStep(c, false); });
    }
    bool StartForward()
    {
        return StepCommand([this](tagCutNode& c) { StartStep(c, true); });
    }
    bool StartBackward()
    {
        return StepCommand([this](tagCutNode& c) { StartStep(c, false); });
    }
    bool Reverse();
    bool AddCut();
    bool DeleteCut();
    bool WholeContour();
    bool StartAtMarker(const InterfacePoint& marker);
    bool MoveCurrentTo(int position);
    // After the current cut changed from old: the joined cuts follow.
    void AdjustOthers(const tagCutNode& old);

    // Which steps would change the current cut.
    struct StepFlags {
        bool shorten = true, lengthen = true, extendStart = true;
    };
    StepFlags Flags() const;
    // True when the cut runs clockwise on screen (its direction against the contour's).
    bool RunsClockwise(const tagCutNode& cut) const;

    // The list line of cut k, normalising the cut first. namedCaption stands for
    // a layer given by name.
    std::string ListLine(int k, const std::string& namedCaption);

private:
    template <class F>
    bool StepCommand(F step)
    {
        tagCutNode* c = Current();
        if (!c)
            return false;
        const tagCutNode old = *c;
        step(*c);
        if (!m_keepOthers)
            AdjustOthers(old);
        return true;
    }
    int Mod(long long a) const;
    tagCutNode Reversed(const tagCutNode& cut) const;
};

class CLumCombo;

// The dialog (template 465 of utility_res).
class CSelectCutDlg : public CLumDialog {
public:
    CSelectCutDlg(platform::Window* parent, const InterfacePoint* points, int count, int closed,
                  const char* title, const std::vector<tagCutNode>& cuts, int flag,
                  const InterfacePoint* markers, int markerCount, int markerNumber);
    ~CSelectCutDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnPaint(platform::DC& dc) override;

    // Draws the contour and its cuts into the frame.
    void DrawContour();
    void RefreshList();
    void UpdateControls();

    CCutContourEdit m_edit;
    int m_markerNumber = 0;
    int m_cutNumber = 1;
    std::string m_title;
    int m_flag = -1;
    std::vector<InterfacePoint> m_markers;
    std::unique_ptr<CLumCombo> m_layerBox;

private:
    void ApplyBoxLayer();
    std::string NamedCaption() const;
    void AfterChange();
    bool m_updating = false;
    bool m_layerPending = false;
};

// The block in which the caller hands cut nodes in and gets them back: three
// little-endian 32-bit ints (start, length, layer) per cut, 12 bytes a cut.
using CutNodeBlock = std::vector<unsigned char>;
inline constexpr int kCutNodeRecordSize = 12;

std::vector<tagCutNode> ReadCutNodeBlock(const CutNodeBlock& block, int count);

// Runs the dialog. 1 when the user confirmed: cutBlock and cutCount are replaced
// by the edited cuts, *flag and *markerNumber (0-based) set when given. 0 when
// the points are missing, on Cancel, or when the new block cannot be made; the
// caller's block, count, flag and marker number then stay as they were.
int selectCutContour(platform::Window* parent, const InterfacePoint* points, int pointCount, int closed,
                     const char* title, CutNodeBlock& cutBlock, int& cutCount, int* flag,
                     const InterfacePoint* markers, int markerCount, int* markerNumber);

// Tests: makes the next allocations of the result block fail.
void SetCutBlockAllocationFailsForTests(bool fails);
