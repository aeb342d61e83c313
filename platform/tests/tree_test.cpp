// The tree control's deletions: an item with everything under it, an item's children, the
// whole tree; each deleted item told children first, the others kept in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "platform/tree.h"

namespace {

using platform::TreeControl;

// Keeps the label of each item at the moment its deletion is announced, so the order of the vector
// is the order of the calls.
class NotedTree : public TreeControl {
public:
    std::vector<std::string> told;

protected:
    // The label is read inside the callback, so an item must still answer for its text while it is
    // being announced.
    void OnDeleteItem(Item item) override { told.push_back(GetItemText(item)); }
};

// The labels shown, each indented by its depth.
std::vector<std::string> Shown(const TreeControl& tree)
{
    std::vector<std::string> labels;
    for (TreeControl::Item i : tree.ShownItems()) {
        int depth = 0;
        // Each step up to a parent adds one level: "a1" has the single ancestor "a" and comes out
        // as "  a1", while a top item gets no indent.
        for (TreeControl::Item p = tree.GetParentItem(i); p != TreeControl::kNone; p = tree.GetParentItem(p))
            ++depth;
        labels.push_back(std::string(2 * static_cast<std::size_t>(depth), ' ') + tree.GetItemText(i));
    }
    return labels;
}

TEST(TreeControlTest, DeletionsTellEveryItemChildrenFirstAndKeepTheRest)
{
    platform::testing::TestEnv env;
    enum class Kind { Item, Children, All };
    // Deleting "a" announces a1x before its parent a1, then a2, and a itself last. Children does
    // the same but neither announces nor removes "a".
    const struct {
        Kind kind;
        const char* target;
        std::vector<std::string> told;
        std::vector<std::string> left;
    } cases[] = {
        {Kind::Item, "a", {"a1x", "a1", "a2", "a"}, {"b", "  b1"}},
        {Kind::Item, "a1", {"a1x", "a1"}, {"a", "  a2", "b", "  b1"}},
        {Kind::Children, "a", {"a1x", "a1", "a2"}, {"a", "b", "  b1"}},
        {Kind::All, "", {"a1x", "a1", "a2", "a", "b1", "b"}, {}},
    };
    for (const auto& c : cases) {
        NotedTree tree;
        const TreeControl::Item a = tree.InsertItem("a", TreeControl::kNone, false);
        const TreeControl::Item a1 = tree.InsertItem("a1", a, false);
        tree.InsertItem("a1x", a1, false);
        tree.InsertItem("a2", a, false);
        const TreeControl::Item b = tree.InsertItem("b", TreeControl::kNone, false);
        const TreeControl::Item b1 = tree.InsertItem("b1", b, false);
        // Every case removes a1, directly or with its parent, so the selection has to end as kNone
        // in each of them.
        ASSERT_TRUE(tree.SelectItem(a1));
        // The All case has an empty target and falls to a1 here, which does no harm because
        // DeleteAllItems takes no item.
        const TreeControl::Item target = std::string(c.target) == "a" ? a : a1;
        switch (c.kind) {
        case Kind::Item: EXPECT_TRUE(tree.DeleteItem(target)); break;
        case Kind::Children: tree.DeleteChildren(target); break;
        case Kind::All: tree.DeleteAllItems(); break;
        }
        EXPECT_EQ(tree.told, c.told) << c.target;
        EXPECT_EQ(Shown(tree), c.left) << c.target;
        EXPECT_EQ(tree.GetCount(), static_cast<int>(c.left.size())) << c.target;
        EXPECT_EQ(tree.GetSelectedItem(), TreeControl::kNone) << "the caret went with its item";
        EXPECT_FALSE(tree.IsItem(a1));
        EXPECT_EQ(tree.IsItem(b1), c.kind != Kind::All);
        // What stays answers as before, and a new item goes in beside it.
        if (c.kind != Kind::All) {
            EXPECT_EQ(tree.GetChildItem(b), b1);
            EXPECT_EQ(tree.GetParentItem(tree.InsertItem("b2", b, false)), b);
        }
    }
}

}  // namespace
