// A list whose entries are typed in place (the toolkit's list-box editor). Below the
// entries an empty row stands for a new one: Insert, NewEntry() or a double click on that
// row (or below it) opens an edit over it, a double click on an entry edits that entry.
// Enter or the focus leaving the edit takes the text, Escape drops it. Delete removes the
// chosen entries, Alt+Up and Alt+Down move the one chosen entry. It draws itself and takes
// the same input on every backend; its entries, selection and top row are the Window's
// list members (AddString, GetSelItems, UserSelectRows ...), sorted and several chosen at
// once as its style says. Enter and Escape outside an edit go to the dialog (its default
// button, Cancel), as a list box leaves them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui.h"

namespace platform {

class ListEditor : public Window {
public:
    static constexpr int kRowHeight = 18;

    ListEditor() = default;
    ~ListEditor() override;

    // The list as a child window of parent at rect; style: kStyleSort, kStyleMultiSelect.
    bool Create(const Rect& rect, Window* parent, int id, uint32_t style);

    // The row that stands for a new entry: after the last one.
    int NewRow() const { return GetCount(); }
    // The row at a client point: an entry, NewRow() on the new row or below it; -1 above.
    int RowAt(Point pt) const;

    // Opens the edit over an entry, or over the new row (NewRow(): empty); false for no
    // such row. An edit already open is ended first, its text taken.
    bool BeginEdit(int row);
    bool IsEditing() const { return m_editRow >= 0; }
    int EditingRow() const { return m_editRow; }
    // The field of the edit (hidden while none is open).
    Window* EditField() const { return m_editor; }
    // Takes the edit's text: a new entry goes in (in order, when sorted), an entry edited
    // takes its new text, and the row is chosen. An empty text changes nothing. False when
    // OnEndEdit refused the text: the edit stays open.
    bool CommitEdit();
    void CancelEdit();

    // The editor's commands, for its buttons and keys.
    bool NewEntry() { return BeginEdit(NewRow()); }
    // Removes the chosen entries; false when none was chosen.
    bool DeleteSelected();
    // Moves the one chosen entry up (step -1) or down (+1); false with none or several
    // chosen, or at the end.
    bool MoveSelected(int step);

    // Tab goes on to the dialog's next control, as from a list box.
    bool TakesTabKey() const override { return false; }
    void OnPaint(DC& dc) override;
    void OnMouse(const MouseEvent& e) override;
    void OnKey(const KeyEvent& e) override;
    bool OnCommand(int id, int code) override;
    void OnScroll(bool vertical, int code, int pos) override;

protected:
    // The text typed for a row (NewRow(): a new entry): false refuses it and keeps the edit
    // open (the caller says why).
    virtual bool OnEndEdit(int row, const std::string& text)
    {
        (void)row;
        (void)text;
        return true;
    }
    void OnStateChanged(WindowPeer::Change what) override;

private:
    int VisibleRows() const;
    void ShowRow(int row);
    void SyncScrollBar();
    void ChooseRow(int row, unsigned flags);
    void PassToDialog(int vk);

    Window* m_editor = nullptr;
    int m_editRow = -1;
    int m_anchor = -1;      // where a Shift click's range starts
    bool m_ending = false;  // the edit is being ended (a message may take the focus meanwhile)
};

}  // namespace platform
