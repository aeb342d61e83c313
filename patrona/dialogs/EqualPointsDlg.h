#pragma once
// The equal points window: a modeless list of the document's equal-point sets with their
// member counts, the chosen set's spot marked on the board, a set added at the spot
// selected on the current piece and the chosen set deleted, each in one undo step. One
// window at a time; hiding it keeps it for the next show.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/dialogs/ToolWindows.h"

class CEqualPointSet;

class CEqualPointsDlg : public CInMemoryDialog {
public:
    enum : int { SetList = 1642, DeleteButton = 1643, AddButton = 1644 };

    CEqualPointsDlg();
    ~CEqualPointsDlg() override;

    // The list from the sets, the window shown and the chosen set marked.
    void UpdateFromSets();
    void Refresh();
    void MarkSelectedSet();
    // Add offered only while the selected spot can make a set: the selection, the points
    // there and what the display counts of them change under the window (an undo step, the
    // display settings), and it follows them.
    void UpdateAddButton();
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    void OnCancel() override;
    void OnDrawItem(platform::DrawItem& item) override;
    bool OnCommand(int id, int code) override;
    bool DestroyWindow() override;

    std::vector<std::string> SetLabels;
    std::vector<int> MemberCounts;
    int SetCount = 0;
    int Selected = -1;
    int CanAdd = 0;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    int m_subscription = 0;
};

// Command 713: the window made when missing, then filled from the sets and shown.
constexpr int ShowEqualPointsCommandId = 713;
int ShowEqualPointsDialog();
// Refreshes the window when it is shown (after the sets changed).
void RefreshEqualPointsDialog();
void DestroyEqualPointsDialog();
// The program's part: the end of every undo step marks the chosen set again while the
// window is shown.
void InstallEqualPointsDialog();
// The listed set at a list index (sets of pieces in play, in list order), or null.
CEqualPointSet* ListedEqualPointSet(int index);
