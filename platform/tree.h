// A tree control (the toolkit tree of the original): items under items, each with its
// text and data, several selected at once beside the caret item, the label of one item
// edited in place. It draws itself (every item shown, children under their parent) and
// takes the same clicks on every backend; a program derives from it for the
// notifications.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

class TreeControl : public Window {
public:
    using Item = int;  // 0: no item
    static constexpr Item kNone = 0;
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 16;

    TreeControl() = default;
    ~TreeControl() override;

    // The control as a child window of parent at rect.
    bool Create(const Rect& rect, Window* parent, int id);

    // Items. A sorted insert goes before the first sibling whose text is greater.
    Item InsertItem(const std::string& text, Item parent, bool sorted);
    // Deletes the item and everything under it (OnDeleteItem for each, children first).
    bool DeleteItem(Item item);
    void DeleteChildren(Item item);
    void DeleteAllItems();
    bool IsItem(Item item) const;
    std::string GetItemText(Item item) const;
    bool SetItemText(Item item, const std::string& text);
    intptr_t GetItemData(Item item) const;
    bool SetItemData(Item item, intptr_t data);
    Item GetRootItem() const;
    Item GetParentItem(Item item) const;
    Item GetChildItem(Item item) const;
    Item GetNextSiblingItem(Item item) const;
    Item GetPrevSiblingItem(Item item) const;
    // Every item in the order it shows, from the top.
    std::vector<Item> ShownItems() const;
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // The caret item (the last one chosen), and the selected state of each item.
    Item GetSelectedItem() const { return m_caret; }
    // Makes the item the caret and selected (the others keep their state); the
    // notifications run unless the change is refused.
    bool SelectItem(Item item);
    void SetItemSelected(Item item, bool selected);
    bool IsItemSelected(Item item) const;
    void ClearSelection();

    // Label editing: an edit over the item; it ends with a text or cancelled.
    bool EditLabel(Item item);
    bool IsEditingLabel() const { return m_editing != kNone; }
    void EndLabelEdit(bool cancel);

    // Where items show, in the control's client area.
    Rect GetItemRect(Item item) const;
    Item HitTest(Point pt) const;

    // What a person does: a click (with MK_CONTROL an item is added to or taken out of
    // the selection, without it the item alone is selected), a right click, typing the
    // label being edited and ending it.
    void UserClickItem(Item item, unsigned flags = 0);
    void UserRightClickItem(Item item);
    void UserEndLabelEdit(const std::string& text);
    void UserCancelLabelEdit();

    void OnPaint(DC& dc) override;
    void OnMouse(const MouseEvent& e) override;
    bool OnCommand(int id, int code) override;

protected:
    // The notifications (TVN_ of the original). A refused change (false) keeps the caret.
    virtual bool OnSelChanging(Item from, Item to)
    {
        (void)from;
        (void)to;
        return true;
    }
    virtual void OnSelChanged(Item item) { (void)item; }
    // Before the click on an item is taken (the original's button-down handling).
    virtual void OnItemClicking() {}
    virtual bool OnBeginLabelEdit(Item item)
    {
        (void)item;
        return true;
    }
    // text is null for a cancelled edit; true takes the text as the label.
    virtual bool OnEndLabelEdit(Item item, const std::string* text)
    {
        (void)item;
        (void)text;
        return true;
    }
    virtual void OnRightClick(Item item, Point pt)
    {
        (void)item;
        (void)pt;
    }
    virtual void OnDeleteItem(Item item) { (void)item; }

private:
    struct Node {
        std::string text;
        intptr_t data = 0;
        Item parent = kNone;
        std::vector<Item> children;
        bool selected = false;
    };
    const Node* Find(Item item) const;
    Node* Find(Item item);
    int Depth(Item item) const;
    Item Sibling(Item item, int step) const;
    void Remove(const std::vector<Item>& tops);

    std::vector<std::pair<Item, std::unique_ptr<Node>>> m_items;  // by handle, ascending
    std::vector<Node*> m_byHandle;                                // every handle given; null once deleted
    std::vector<Item> m_roots;
    Item m_next = 1;
    Item m_caret = kNone;
    Item m_editing = kNone;
    Window* m_editor = nullptr;
};

}  // namespace platform
