#pragma once
// The order of a piece's internal elements (command 612, template 24304): the order in
// which they are drawn, plotted and cut. Internal contours, circles, texts and buttons
// are ordered; the other elements (base lines, lines, arcs, dimensions) are put in front
// of them. The dialog edits the chain at once; the command keeps the changes as one undo
// step when the dialog ends with OK.

#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "resources/patrona_res/patrona_res.h"

class Celement;
class Cspecial_list;

constexpr int InternalElementOrderCommand = 612;

// Internal contours, circles, texts and buttons.
bool IsOrderableSpecial(const Cspecial_list& special);

class InternalElementOrderDialog : public CLumDialog {
public:
    static constexpr int TemplateId = IddElementOrder;
    static constexpr int NextButton = 1152, PreviousButton = 1495, PositionEdit = 1043, MoveButton = 1497,
                         GatherButton = 1494, SortButton = 3, KindText = 1506, LayerLabel = 1509,
                         LayerText = 1492, PassText = 1508, TypeText = 1507;

    InternalElementOrderDialog(Celement* piece, platform::Window* parent);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    void OnNext();
    void OnPrevious();
    void OnPositionChange();
    void OnMove();
    void OnGather();
    void OnSort();

    int GetCount() const { return m_count; }
    int GetIndex() const { return m_index; }
    Cspecial_list* GetCurrent() const { return m_current; }
    bool IsChanged() const { return m_changed; }
    bool IsInterleaved() const { return m_interleaved; }

private:
    std::vector<Cspecial_list*> Orderable() const;
    // The target position the edit holds (1-based), or 0 when it holds none to move to.
    int TypedPosition() const;
    void ShowSpecial();
    void LeaveCurrent();
    void UpdateFirstSpecial(Cspecial_list* anyInChain);

    Celement* m_piece = nullptr;
    int m_count = 0;
    int m_index = -1;
    Cspecial_list* m_current = nullptr;
    bool m_changed = false;
    bool m_interleaved = false;
};

// Whether command 612 can order the current piece's elements.
bool CanOrderInternalElements();
// Command 612: the dialog in an undo step of its own; IDOK or IDCANCEL.
int RunInternalElementOrderDialog();
void RegisterInternalElementOrderCommand();
