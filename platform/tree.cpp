/*
 * Keeps a tree of labelled items under integer handles, draws it on a canvas and edits labels
 * through one shared edit control. The nodes are owned by m_items; m_byHandle finds them by
 * handle, while m_roots and the lists of children hold their order. Painting, hit testing and item
 * rectangles all number their rows by ShownItems, which keeps them in step. A mouse press goes
 * through HitTest to a handle, then changes the caret item and the selected marks, and the On...
 * hooks are asked or told on the way.
 */
#include "platform/tree.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {
constexpr int kEditorId = 1;
}

TreeControl::~TreeControl() = default;

bool TreeControl::Create(const Rect& rect, Window* parent, int id)
{
    DialogTemplate t;
    t.child = true;
    t.rect = rect;
    m_id = id;
    SetKindAndStyle(ControlKind::Canvas, kStyleNone);
    if (!CreateWindowFrom(t, parent))
        return false;
    // One hidden editor serves all labels; EditLabel moves it over the item and shows it. It is
    // added after the window that holds it has been made.
    m_editor = AddControl(
        ControlTemplate{kEditorId, ControlKind::Edit, "", Rect{0, 0, 10, kRowHeight}, kStyleHidden});
    return true;
}

// Gives null for zero, negative and unknown handles, and for removed ones, whose slot Remove has
// cleared. The other methods lean on this to take stale handles.
const TreeControl::Node* TreeControl::Find(Item item) const
{
    return item > 0 && static_cast<std::size_t>(item) < m_byHandle.size()
               ? m_byHandle[static_cast<std::size_t>(item)]
               : nullptr;
}

TreeControl::Node* TreeControl::Find(Item item)
{
    return const_cast<Node*>(static_cast<const TreeControl*>(this)->Find(item));
}

bool TreeControl::IsItem(Item item) const { return Find(item) != nullptr; }

// Returns kNone, with nothing changed, if the parent is not an item. Handles come from a counter
// that goes up with each insertion, so the handle of a removed item is not given out again.
TreeControl::Item TreeControl::InsertItem(const std::string& text, Item parent, bool sorted)
{
    Node* p = parent == kNone ? nullptr : Find(parent);
    if (parent != kNone && !p)
        return kNone;
    std::vector<Item>& siblings = p ? p->children : m_roots;
    auto node = std::make_unique<Node>();
    node->text = text;
    node->parent = parent;
    const Item item = m_next++;
    auto at = siblings.end();
    // Goes before the first sibling with a greater text and so behind equal ones: "b" lands
    // between "a" and "c". The comparison is by bytes and case counts. The order holds only if the
    // siblings were sorted already.
    if (sorted)
        at = std::find_if(siblings.begin(), siblings.end(), [&](Item s) { return Find(s)->text > text; });
    siblings.insert(at, item);
    m_byHandle.resize(static_cast<std::size_t>(item) + 1, nullptr);
    m_byHandle[static_cast<std::size_t>(item)] = node.get();
    // Moving the unique_ptr leaves the node where it is, so the pointer just stored in m_byHandle
    // stays good.
    m_items.emplace_back(item, std::move(node));
    Invalidate();
    return item;
}

// Works in a fixed order: tell the hooks, unlink the tops, clear the handle slots, free the nodes.
// The first two steps look nodes up and need the slots intact. The tops must be a copy, not a list
// of the tree itself, since unlinking changes those lists.
void TreeControl::Remove(const std::vector<Item>& tops)
{
    // Each top's subtree, children before their parent, as the items are told.
    std::vector<Item> gone;
    const std::function<void(Item)> collect = [&](Item item) {
        if (const Node* n = Find(item)) {
            for (Item c : n->children)
                collect(c);
            gone.push_back(item);
        }
    };
    for (Item top : tops)
        collect(top);
    for (Item item : gone) {
        // The item can still be looked up here, so the hook can read its text and data.
        OnDeleteItem(item);
        if (m_caret == item)
            m_caret = kNone;
        // The edit is cancelled while its item still exists, which also hides the editor.
        if (m_editing == item)
            EndLabelEdit(true);
    }
    for (Item top : tops) {
        const Node* n = Find(top);
        if (!n)
            continue;
        std::vector<Item>& siblings = n->parent == kNone ? m_roots : Find(n->parent)->children;
        // Only the tops are taken from their parents' lists; the lists further down go with their
        // nodes.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), top), siblings.end());
    }
    // Cleared before the nodes are freed, so that no lookup returns a dangling pointer. The slots
    // themselves stay, which keeps old handles invalid.
    for (Item item : gone)
        m_byHandle[static_cast<std::size_t>(item)] = nullptr;
    // One pass over the items, so that emptying a large tree is not quadratic.
    if (gone.size() == m_items.size()) {
        m_items.clear();
        return;
    }
    // Sorted for the binary search below, which looks up each remaining item's handle.
    std::sort(gone.begin(), gone.end());
    m_items.erase(
        std::remove_if(m_items.begin(), m_items.end(),
                       [&](const auto& e) { return std::binary_search(gone.begin(), gone.end(), e.first); }),
        m_items.end());
}

bool TreeControl::DeleteItem(Item item)
{
    if (!Find(item))
        return false;
    Remove({item});
    Invalidate();
    return true;
}

void TreeControl::DeleteChildren(Item item)
{
    if (Node* n = Find(item))
        Remove(std::vector<Item>(n->children));
    Invalidate();
}

void TreeControl::DeleteAllItems()
{
    Remove(std::vector<Item>(m_roots));
    Invalidate();
}

std::string TreeControl::GetItemText(Item item) const
{
    const Node* n = Find(item);
    return n ? n->text : std::string();
}

bool TreeControl::SetItemText(Item item, const std::string& text)
{
    Node* n = Find(item);
    if (!n)
        return false;
    n->text = text;
    Invalidate();
    return true;
}

intptr_t TreeControl::GetItemData(Item item) const
{
    const Node* n = Find(item);
    return n ? n->data : 0;
}

bool TreeControl::SetItemData(Item item, intptr_t data)
{
    Node* n = Find(item);
    if (!n)
        return false;
    n->data = data;
    return true;
}

TreeControl::Item TreeControl::GetRootItem() const { return m_roots.empty() ? kNone : m_roots.front(); }

TreeControl::Item TreeControl::GetParentItem(Item item) const
{
    const Node* n = Find(item);
    return n ? n->parent : kNone;
}

TreeControl::Item TreeControl::GetChildItem(Item item) const
{
    const Node* n = Find(item);
    return n && !n->children.empty() ? n->children.front() : kNone;
}

// Finds the item's place among its siblings and adds step; a place before the first or behind the
// last gives kNone. The search is linear in the number of siblings.
TreeControl::Item TreeControl::Sibling(Item item, int step) const
{
    const Node* n = Find(item);
    if (!n)
        return kNone;
    const std::vector<Item>& siblings = n->parent == kNone ? m_roots : Find(n->parent)->children;
    const auto at = std::find(siblings.begin(), siblings.end(), item) - siblings.begin() + step;
    return at >= 0 && at < static_cast<std::ptrdiff_t>(siblings.size())
               ? siblings[static_cast<std::size_t>(at)]
               : kNone;
}

TreeControl::Item TreeControl::GetNextSiblingItem(Item item) const { return Sibling(item, 1); }

TreeControl::Item TreeControl::GetPrevSiblingItem(Item item) const { return Sibling(item, -1); }

// Counts the parents above the item, so a root has depth 0, and so has an unknown handle.
int TreeControl::Depth(Item item) const
{
    int depth = 0;
    for (const Node* n = Find(item); n && n->parent != kNone; n = Find(n->parent))
        ++depth;
    return depth;
}

// Lists every item, each parent directly before its subtree; there is no collapsed state to leave
// items out. An item's index in the list is its row.
std::vector<TreeControl::Item> TreeControl::ShownItems() const
{
    std::vector<Item> shown;
    std::function<void(const std::vector<Item>&)> walk = [&](const std::vector<Item>& items) {
        for (Item i : items) {
            shown.push_back(i);
            walk(Find(i)->children);
        }
    };
    walk(m_roots);
    return shown;
}

// Moves the caret to the item and marks it, but leaves the marks of other items alone. Selecting
// the caret item again succeeds without calling the hooks, and kNone takes the caret away.
bool TreeControl::SelectItem(Item item)
{
    if (item != kNone && !Find(item))
        return false;
    if (item == m_caret)
        return true;
    // Asked before anything changes, so a refusal leaves the caret and the marks as they were.
    if (!OnSelChanging(m_caret, item))
        return false;
    m_caret = item;
    if (Node* n = Find(item))
        n->selected = true;
    Invalidate();
    OnSelChanged(item);
    return true;
}

void TreeControl::SetItemSelected(Item item, bool selected)
{
    if (Node* n = Find(item)) {
        n->selected = selected;
        Invalidate();
    }
}

bool TreeControl::IsItemSelected(Item item) const
{
    const Node* n = Find(item);
    return n && n->selected;
}

void TreeControl::ClearSelection()
{
    for (auto& [item, node] : m_items)
        node->selected = false;
    Invalidate();
}

// Covers the row from the start of the label to the right edge of the client area. An unknown item
// gives an empty rectangle.
Rect TreeControl::GetItemRect(Item item) const
{
    const std::vector<Item> shown = ShownItems();
    auto at = std::find(shown.begin(), shown.end(), item);
    if (at == shown.end())
        return {};
    const int row = static_cast<int>(at - shown.begin());
    return {kIndent * Depth(item) + kIndent, row * kRowHeight, GetClientRect().right, (row + 1) * kRowHeight};
}

TreeControl::Item TreeControl::HitTest(Point pt) const
{
    // Needed because division rounds toward zero: a y of -1 would otherwise hit row 0. The x is
    // not looked at, so the whole width of a row counts as its item.
    if (pt.y < 0)
        return kNone;
    const std::vector<Item> shown = ShownItems();
    const std::size_t row = static_cast<std::size_t>(pt.y / kRowHeight);
    return row < shown.size() ? shown[row] : kNone;
}

bool TreeControl::EditLabel(Item item)
{
    if (!Find(item) || !OnBeginLabelEdit(item))
        return false;
    m_editing = item;
    if (m_editor) {
        const Rect r = GetItemRect(item);
        // Gives the editor a width of at least 80, even where a deep item leaves less room in the
        // window.
        m_editor->MoveWindow(Rect{r.left, r.top, std::max(r.left + 80, r.right), r.bottom});
        m_editor->SetWindowText(GetItemText(item));
        m_editor->ShowWindow(SW_SHOW);
    }
    return true;
}

void TreeControl::EndLabelEdit(bool cancel)
{
    const Item item = m_editing;
    if (item == kNone)
        return;
    // Cleared before the editor is hidden: losing the focus may bring a call back here through
    // OnCommand, which then finds no edit to end.
    m_editing = kNone;
    const std::string text = m_editor ? m_editor->GetWindowText() : std::string();
    if (m_editor)
        m_editor->ShowWindow(SW_HIDE);
    // The hook gets null for a cancelled edit. The item takes the new text only if the hook agrees
    // and the edit was not cancelled.
    if (OnEndLabelEdit(item, cancel ? nullptr : &text) && !cancel)
        SetItemText(item, text);
}

// With the control key a click flips the mark of this one item, and moves the caret there only
// when the mark goes on. A plain click leaves the item as the only marked one. OnItemClicking is
// called even when the click meets no item.
void TreeControl::UserClickItem(Item item, unsigned flags)
{
    OnItemClicking();
    if (!Find(item))
        return;
    if (flags & MK_CONTROL) {
        SetItemSelected(item, !IsItemSelected(item));
        if (IsItemSelected(item))
            SelectItem(item);
        return;
    }
    const Item before = m_caret;
    // The hook is not asked when the caret item is clicked again, yet such a click still drops the
    // other marks.
    if (item != before && !OnSelChanging(before, item))
        return;
    ClearSelection();
    m_caret = item;
    Find(item)->selected = true;
    Invalidate();
    if (item != before)
        OnSelChanged(item);
}

void TreeControl::UserRightClickItem(Item item)
{
    const Rect r = GetItemRect(item);
    OnRightClick(item, Point{r.left + 4, r.bottom});
}

void TreeControl::UserEndLabelEdit(const std::string& text)
{
    if (m_editor)
        m_editor->SetWindowText(text);
    // An empty text counts as a cancel, so a label cannot be emptied by editing it.
    EndLabelEdit(text.empty());
}

void TreeControl::UserCancelLabelEdit() { EndLabelEdit(true); }

bool TreeControl::OnCommand(int id, int code)
{
    // Leaving the editor accepts what was typed. Without an edit under way the notice goes to the
    // base class.
    if (id == kEditorId && code == EN_KILLFOCUS && m_editing != kNone) {
        UserEndLabelEdit(m_editor->GetWindowText());
        return true;
    }
    return Window::OnCommand(id, code);
}

void TreeControl::OnMouse(const MouseEvent& e)
{
    if (e.kind == MouseEvent::LDown) {
        // An open edit is finished before the click is worked out, so HitTest sees the tree as the
        // hooks have left it.
        if (m_editing != kNone)
            UserEndLabelEdit(m_editor->GetWindowText());
        UserClickItem(HitTest(e.pt), e.flags);
    } else if (e.kind == MouseEvent::RDown) {
        if (const Item item = HitTest(e.pt))
            OnRightClick(item, e.pt);
    }
}

void TreeControl::OnPaint(DC& dc)
{
    const Rect client = GetClientRect();
    dc.FillRect(client, GetSysColor(COLOR_WINDOW));
    const std::vector<Item> shown = ShownItems();
    for (std::size_t row = 0; row < shown.size(); ++row) {
        const Item item = shown[row];
        const int top = static_cast<int>(row) * kRowHeight;
        // Rows run downward, so the first one that starts below the client area ends the painting.
        if (top > client.bottom)
            break;
        const int left = kIndent * Depth(item);
        // The line from the parent and the item's box.
        dc.FillRect(Rect{left + 4, top + kRowHeight / 2, left + kIndent - 2, top + kRowHeight / 2 + 1},
                    GetSysColor(COLOR_GRAYTEXT));
        // Items with children get a small filled box on the line.
        if (GetChildItem(item) != kNone)
            dc.FillRect(Rect{left + 2, top + 5, left + 9, top + 12}, GetSysColor(COLOR_GRAYTEXT));
        const Node* n = Find(item);
        // The same left edge that GetItemRect gives, so the editor opens over the label.
        const int textLeft = left + kIndent;
        const Size extent = dc.GetTextExtent(n->text);
        if (n->selected) {
            dc.FillRect(Rect{textLeft, top + 1, textLeft + extent.cx + 4, top + kRowHeight - 1},
                        GetSysColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        }
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(Point{textLeft + 2, top + (kRowHeight - extent.cy) / 2}, n->text);
    }
}

}  // namespace platform
