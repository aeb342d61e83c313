// The marker program's menus, keys and texts as the resource module holds them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/frame.h"
#include "platform/picture.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/ToolBarPictures.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

const platform::ResourceModule& Res()
{
    platform::ResModule m = LoadLaymorRes();
    EXPECT_NE(m, nullptr);
    return *m;
}

void CollectItems(const std::vector<platform::MenuItem>& menu, std::vector<const platform::MenuItem*>& out)
{
    for (const platform::MenuItem& m : menu) {
        if (!m.popup.empty())
            CollectItems(m.popup, out);
        else if (m.id != 0)
            out.push_back(&m);
    }
}

TEST(MarkerResources, TheMainMenuHasItsEightPopupsInTheOrderTheMenuStateAddresses)
{
    const auto* menu = Res().FindMenu(IdrLaymorMainMenu);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (const auto& p : *menu)
        titles.push_back(p.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Piece", "&Marker", "&Grouping", "&View",
                                                "&Options", "&Nesting", "&Help"}));
}

TEST(MarkerResources, EveryKeyAMenuItemNamesSendsThatItemsCommand)
{
    const auto* keys = Res().FindAccelerators(IdrLaymorKeys);
    ASSERT_NE(keys, nullptr);
    std::map<std::string, int> byKey;
    for (const auto& k : *keys) {
        EXPECT_TRUE(byKey.emplace(k.keys, k.id).second) << k.keys << " is bound twice";
        EXPECT_NE(k.id, 0) << k.keys;
    }
    std::vector<const platform::MenuItem*> items;
    CollectItems(*Res().FindMenu(IdrLaymorMainMenu), items);
    int named = 0;
    for (const platform::MenuItem* m : items) {
        const size_t tab = m->text.find('\t');
        if (tab == std::string::npos)
            continue;
        ++named;
        const std::string key = m->text.substr(tab + 1);
        ASSERT_TRUE(byKey.count(key)) << m->text;
        EXPECT_EQ(byKey[key], m->id) << m->text;
    }
    EXPECT_GT(named, 0);
}

TEST(MarkerResources, KeysWithoutMenuItemsReachTheirCommands)
{
    std::map<std::string, int> byKey;
    for (const auto& k : *Res().FindAccelerators(IdrLaymorKeys))
        byKey[k.keys] = k.id;
    // Ctrl+C clears the marker; copying is Ctrl+Ins.
    const std::pair<const char*, int> cases[] = {
        {"Ctrl+C", 21},
        {"Ctrl+Ins", 57634},
        {"Ctrl+Alt+X", 16},
        {"Ctrl+T", 59},
        {"Return", 5109},
        {"Shift+Return", 5110},
        {"Alt+Num+1", 5101},
        {"Ctrl+F10", 5101},
        {"PgDown", 5127},
        {"Left", 5137},
        {"K", 5141},
        {"M", 5142},
        {"Ctrl+R", 26},
        {"Del", 26},
        {"Shift+Del", 57635},
        {"Ctrl+Alt+A", 5184},
        {"Shift+Ctrl+End", 5154},
        {"Esc", 60},
        {"Home", 5182},
        {"Ctrl+Alt+R", 310},
    };
    for (const auto& [key, id] : cases) {
        ASSERT_TRUE(byKey.count(key)) << key;
        EXPECT_EQ(byKey[key], id) << key;
    }
}

TEST(MarkerResources, TheBoardPopupOffersTheToolCommands)
{
    const auto* popups = Res().FindMenu(IdrLaymorPopups);
    ASSERT_NE(popups, nullptr);
    ASSERT_EQ(popups->size(), 3u);
    EXPECT_EQ((*popups)[0].text, "Tools");
    EXPECT_EQ((*popups)[1].text, "Nest");
    EXPECT_EQ((*popups)[2].text, "PieceGrid");
    const std::vector<int> ids = platform::MenuCommandIds((*popups)[0].popup);
    const std::set<int> got(ids.begin(), ids.end());
    for (int id : {5000, 5008, 5010, 5024, 5177, 5014, 5016, 5012, 4539, 4543, 4538, 4540, 4541,
                   4544, 5006, 4542, 5018, 5020, 5022, 5182, 5002, 5003, 5113, 310,  5144, 5218})
        EXPECT_TRUE(got.count(id)) << id;
}

TEST(MarkerResources, TheDocumentTemplateAndTitles)
{
    const std::string* doc = Res().FindString(IdrLaymorDocTemplate);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(*doc, "Laymor\n\nLaymor\nMarkers (*.dsp)\n.dsp\nLaymor.Document\nLaymor Document \n");
    EXPECT_EQ(*Res().FindString(323), *doc);
    EXPECT_EQ(*Res().FindString(10051), "Laymor");
    EXPECT_EQ(*Res().FindString(10050), "(Untitled)");
    EXPECT_EQ(*Res().FindString(4900), "X:          ");
    EXPECT_EQ(*Res().FindString(61211), "**");
    EXPECT_EQ(*Res().FindString(10338),
              "There are Pieces Intersections on the Marker.\nDo you want to Save Marker file anyway ?");
    EXPECT_TRUE(Res().ConflictingStrings().empty());
}

// Every button of the seven bars and every menu picture is an SVG the bars can draw at 16
// and 24 pixels: no text, fonts or outside references, ink that spans the button, and no
// two commands with the same picture unless one is the other's menu form (Rotate and
// Rotate Around Center).
TEST(MarkerResources, EveryButtonHasAPictureOfItsOwn)
{
    platform::testing::InstallQtOffscreen();
    std::vector<int> ids = LaymorMenuPictures();
    int bars = 0;
    for (const LaymorToolBarDef& bar : LaymorToolBars()) {
        ++bars;
        EXPECT_NE(Res().FindString(bar.titleString), nullptr) << bar.id;
        for (int id : bar.buttons)
            if (id != 0)
                ids.push_back(id);
    }
    EXPECT_EQ(bars, 7);
    std::map<std::vector<uint32_t>, int> seen;
    for (int id : ids) {
        const std::string* svg = Res().FindSvgPicture(id);
        ASSERT_NE(svg, nullptr) << id;
        // Rotate (a menu picture) is Rotate Around Center's.
        platform::testing::ExpectReadableToolBarPicture(*svg, id, id == 82 ? nullptr : &seen);
    }
}

}  // namespace
