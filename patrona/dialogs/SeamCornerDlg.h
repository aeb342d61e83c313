#pragma once
// The seam corner dialog: one seam width for a run of contour points (optionally
// graduated to an end width), the taper option and the corner codes of the run's first,
// last and inner points. Mode 1 edits a run of one piece; mode 2 the new edge a cut left
// on both halves (Cancel then takes the seam off that edge). Every apply writes the
// values and rebuilds the cut-line pieces at once.
//
// The class holds what the controls show and the rules between them; its window ends
// with OnOK or OnCancel.

#include <functional>
#include <string>

class Celement;
class CContourPoint;

// What a corner list offers.
enum CornerListState {
    ListNone = 0,  // no corner at this end (the run is the whole contour)
    ListOneSided = 1,
    ListTwoSided = 2,
    ListOneSidedIdle = 3,  // one-sided, nothing chosen: no seam meets here (width 0)
    ListTwoSidedIdle = 4,  // one-sided, first entry chosen: the neighbouring seam ends here
};

// The values the dialog keeps between openings.
struct CSeamCornerValues {
    int StartCode = 100;
    int EndCode = 100;
    int MiddleCode = 100;
    int StartListState = ListOneSided;
    int EndListState = ListOneSided;
    int MiddleListState = ListTwoSided;
    double Width = 0.0;
    double CornerParam = 0.0;
    double EndWidth = 0.0;
    int Taper = 0;
    int Graduated = 0;
    int SeamSide = 0;
};
CSeamCornerValues& SeamCornerValues();

// The message and texts the dialog shows.
constexpr int SeamSideWrongStringId = 60193;
constexpr int SeamCornerCloseStringId = 60336;
constexpr int SeamCurveQuestionStringId = 58527;

class CSeamCornerDlg {
public:
    enum : int {
        WidthEdit = 416,
        ParamEdit = 417,
        EndWidthEdit = 418,
        EndList = 435,
        StartList = 436,
        MiddleList = 437,
        TaperBox = 1639,
        GraduatedBox = 1640,
        ApplyButton = 1711,
    };
    // An owner-drawn list of corner pictures.
    struct CCornerList {
        bool twoSided = true;
        int selection = -1;
        bool enabled = true;
        int Count() const { return twoSided ? 8 : 3; }
    };

    CSeamCornerDlg() = default;

    // Handlers of the window.
    void OnInitDialog();
    // The width field as typed.
    void OnWidthChange(const std::string& text);
    void OnTaperClicked(bool checked);
    void OnGraduatedClicked(bool checked);
    // The user picks an entry of a corner list (the "BS" value field follows).
    void SelectCorner(int listId, int index);
    void SetParamText(const std::string& text) { m_paramText = text; }
    void SetEndWidthText(const std::string& text) { m_endWidthText = text; }
    // Validates, stores and rebuilds; 0 when the dialog must stay open.
    int ApplySettings();
    int OnApply() { return ApplySettings(); }
    // True when the dialog closes.
    bool OnOK();
    void OnCancel();

    int ApplyToRange(Celement* piece, CContourPoint* first, CContourPoint* last);
    int ApplyToCutEdge(Celement* pieceA, CContourPoint* firstA, CContourPoint* lastA, Celement* pieceB,
                       CContourPoint* lastB, CContourPoint* firstB);

    // What the controls show.
    const CCornerList& List(int listId) const;
    const std::string& WidthText() const { return m_widthText; }
    const std::string& ParamText() const { return m_paramText; }
    const std::string& EndWidthText() const { return m_endWidthText; }
    bool ParamEnabled() const { return m_paramEnabled; }
    bool EndWidthEnabled() const { return m_endWidthEnabled; }
    bool TaperChecked() const { return m_taperChecked; }
    bool GraduatedChecked() const { return m_graduatedChecked; }
    bool GraduatedEnabled() const { return m_graduatedEnabled; }
    bool OkEnabled() const { return m_okEnabled; }
    const std::string& CancelCaption() const { return m_cancelCaption; }

    int Applied = 0;
    int EdgeCleared = 0;
    Celement* PieceA = nullptr;
    Celement* PieceB = nullptr;
    CContourPoint* FirstA = nullptr;
    CContourPoint* LastA = nullptr;
    CContourPoint* LastB = nullptr;
    CContourPoint* FirstB = nullptr;
    int Mode = 0;

private:
    CCornerList& ListRef(int listId);
    void FillEndList(CCornerList& list, int state, int& code);
    void UpdateParamField();

    CCornerList m_start, m_end, m_middle;
    std::string m_widthText, m_paramText, m_endWidthText;
    bool m_paramEnabled = false;
    bool m_endWidthEnabled = false;
    bool m_taperChecked = false;
    bool m_graduatedChecked = false;
    bool m_graduatedEnabled = false;
    bool m_okEnabled = true;
    std::string m_cancelCaption = "Cancel";
};

// The list index of a code and the code of an index (a list without a choice: 100).
int CornerCodeToIndex(int code, bool twoSided);
int CornerIndexToCode(int index, bool twoSided);

// Uninstalls the hooks and puts the kept values back to their start.

// Mode 1: the seam of the run first..last of the piece (the whole contour when first is
// last); 1 when something was applied (the document is then modified).
int EditSeamRange(Celement* piece, CContourPoint* first, CContourPoint* last);
// Mode 2, after a cut: the new edge a..b on piece and its twin a2..b2 on newPiece
// (running the other way). corners are the states of the start, end and inner lists;
// answers 1 when Cancel took the seam off the edge.
int EditCutEdgeSeam(Celement& piece, CContourPoint& a, CContourPoint& b, Celement& newPiece,
                    CContourPoint& a2, CContourPoint& b2, const int corners[3], double width);
// The cut operation's seam dialog answered by EditCutEdgeSeam.
void InstallSeamCornerDialog();
