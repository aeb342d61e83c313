// The rule list's type-ahead: quick keys build a search text of up to eight characters,
// a pause or a ninth key starts over; the bar follows each selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/rulebar/RuleComboBox.h"
#include "platform/controlkeys.h"
#include "platform/ui.h"

namespace {

class ListParent : public platform::Window {
public:
    bool OnCommand(int id, int code) override
    {
        if (code == platform::CBN_SELCHANGE)
            ++changes;
        (void)id;
        return true;
    }
    int changes = 0;
};

class RuleComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ControlTemplate t;
        t.id = 1174;
        t.kind = platform::ControlKind::DropList;
        list = parent.AddControl(t);
        for (const char* name : {"Back", "Front dart", "front hem", "Frog", "Fro", "Sleeve"})
            list->AddString(name);
        combo.Attach(list);
    }
    void Type(const std::string& keys, uint32_t& now, uint32_t gap = 100)
    {
        for (char c : keys) {
            now += gap;
            ASSERT_TRUE(platform::ReleaseKeyIn(*list, c));
        }
    }
    std::string Selected() const { return list->GetCurSel() < 0 ? "" : list->GetItemText(list->GetCurSel()); }

    ListParent parent;
    platform::Window* list = nullptr;
    CRuleComboBox combo;
};

TEST_F(RuleComboBoxTest, QuickKeysFindTheFirstEntryAfterTheSelectionInAnyCase)
{
    struct Case {
        int selected;
        std::vector<uint32_t> times;
        std::string keys, expected, search;
    } cases[] = {
        // F R O quickly: each key searches on after the entry the previous one chose.
        {0, {1000, 1100, 1200}, "FRO", "Frog", "FRO"},
        // In another case, from a later entry.
        {1, {1000, 1100, 1200}, "fro", "Fro", "fro"},
        // Past the last entry the search wraps to the first.
        {4, {1000, 1100, 1200}, "FRO", "Frog", "FRO"},
        // A pause of half a second: O starts over and finds nothing; F R's choice stays.
        {0, {1000, 1100, 1600}, "FRO", "front hem", "O"},
        // A pause just under half a second still counts as quick.
        {0, {1000, 1100, 1599}, "FRS", "front hem", "FRS"},
        // Nothing begins with the text: the selection stays.
        {5, {1000, 1100}, "QZ", "Sleeve", "QZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " from " + std::to_string(c.selected));
        CRuleComboBox fresh;
        fresh.Attach(list);
        list->SetCurSel(c.selected);
        for (std::size_t k = 0; k < c.keys.size(); ++k)
            fresh.OnKeyUp(c.keys[k], c.times[k]);
        EXPECT_EQ(Selected(), c.expected);
        EXPECT_STREQ(fresh.SearchText(), c.search.c_str());
    }
    combo.Attach(list);
}

TEST_F(RuleComboBoxTest, ANinthQuickKeyStartsANewSearch)
{
    uint32_t now = 5000;
    list->SetCurSel(0);
    Type("FRONT DA", now);
    EXPECT_EQ(combo.TypedCount(), 8);
    EXPECT_STREQ(combo.SearchText(), "FRONT DA");
    EXPECT_EQ(Selected(), "Front dart");
    Type("S", now);
    EXPECT_EQ(combo.TypedCount(), 1);
    EXPECT_STREQ(combo.SearchText(), "S");
    EXPECT_EQ(Selected(), "Sleeve");
}

TEST_F(RuleComboBoxTest, EachSelectionReachesTheParentAndKeysWithoutCharactersAreLeft)
{
    uint32_t now = 100;
    list->SetCurSel(-1);
    Type("B", now);
    EXPECT_EQ(Selected(), "Back");
    EXPECT_EQ(parent.changes, 1);
    // A shift released between two letters neither searches nor breaks the text.
    combo.OnKeyUp(0x10, now + 50);
    EXPECT_STREQ(combo.SearchText(), "B");
    Type("Q", now);
    EXPECT_EQ(parent.changes, 1);
}

TEST_F(RuleComboBoxTest, DetachedListKeepsItsKeys)
{
    combo.Detach();
    EXPECT_FALSE(platform::ReleaseKeyIn(*list, 'F'));
    {
        CRuleComboBox scoped;
        scoped.Attach(list);
        EXPECT_TRUE(platform::HasKeyReleaseHandler(list));
    }
    EXPECT_FALSE(platform::HasKeyReleaseHandler(list));
}

}  // namespace
