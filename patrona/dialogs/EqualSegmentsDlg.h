#pragma once
// The equal segments dialog: the sets with their colours and member counts, a set made
// from the stretch selected on the current piece, members added, removed, walked through
// and their flags changed, a set's colour chosen. Each change is one undo step. Also the
// settings of the automatic sets and the command that switches the drawing of the sets.
// The class holds what the controls show and the rules between them.

#include <cstdint>
#include <string>
#include <vector>

class CEqualSegment;
class CEqualSegmentSet;

class CEqualSegmentsDlg {
public:
    enum : int {
        NameEdit = 1570,
        MirroredBox = 1571,
        ReversedBox = 1572,
        AnchorBox = 1573,
        LengthBox = 1577,
        ProportionalBox = 1578,
        NextMember = 1635,
        PreviousMember = 1636,
        CreateSet = 3,
        DeleteSet = 4,
        AddMember = 5,
        RemoveMember = 6,
        ApplyColour = 7,
        ApplyFlags = 8,
    };
    static constexpr int StepStringId = 60499;

    void Init();
    void FillSetList();

    // Handlers.
    void OnSelectSet(int index);
    void OnNameChange(const std::string& text);
    void OnLengthClicked(bool checked);
    void OnProportionalClicked(bool checked);
    void OnCreateSet();
    void OnDeleteSet();
    void OnAddMember();
    void OnRemoveMember();
    void OnMirrorClicked(bool checked);
    void OnReverseClicked(bool checked);
    void OnAnchorClicked(bool checked);
    void OnApply();
    void OnNextMember();
    void OnPreviousMember();
    void OnApplyColour(uint32_t colour);

    // What the controls show.
    bool Enabled(int id) const;
    bool Checked(int id) const;
    const std::vector<std::string>& SetNames() const { return m_names; }
    const std::vector<int>& SetMemberCounts() const { return m_counts; }
    const std::string& FactorText() const { return m_factorText; }
    const std::string& Name() const { return m_name; }

    CEqualSegmentSet* CurrentSet = nullptr;
    CEqualSegment* CurrentMember = nullptr;
    int CurrentSetIndex = -1;
    int MemberOrdinal = 0;
    int CanCreate = 0;

private:
    void UpdateControls();
    void ShowMember();
    CEqualSegment* NeighbourMember(bool forward) const;

    std::string m_name;
    bool m_length = false, m_proportional = false;
    int m_mirroredShown = 0, m_mirroredStored = 0;
    int m_reversedShown = 0, m_reversedStored = 0;
    int m_anchorShown = 0, m_anchorStored = 0;
    std::vector<std::string> m_names;
    std::vector<uint32_t> m_colours;
    std::vector<int> m_counts;
    std::string m_factorText;
    bool m_applyEnabled = false;
};

// The current piece has a stretch selected (its marked points, or an internal contour's
// range) that no set's member overlaps.
bool CurrentPieceHasStretch();
bool SelectionHasEqualSegment();

// Settings of the automatic sets: EquSegmentMirror and EquSegmentCut, each "YES",
// "LENGTH" or "NO" (0, 1, 2 here).
struct CEqualSegmentSettings {
    int mirror = 0;
    int cut = 2;
};
CEqualSegmentSettings ReadEqualSegmentSettings();
void WriteEqualSegmentSettings(const CEqualSegmentSettings& settings);

// Main-window command 692: the drawing of the sets on or off (written to
// DrawEqualSegments); enabled when a set exists.
constexpr int DrawEqualSegmentsCommandId = 692;
void ToggleDrawEqualSegments();
bool UpdateDrawEqualSegments();
