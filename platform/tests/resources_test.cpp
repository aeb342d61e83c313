/*
 * Exercises resource modules on their own and then the process-wide state that finds them: the
 * registry of names, the program's module, the current module and the search chain. Tests of a
 * single module build a ResourceModule locally, while the lookup tests register small modules
 * whose contents carry their own name, so that an answer shows which module gave it. Lookups
 * without a module try the current one, then the program's, then the chain in joining order.
 * Because that state outlives a test, the fixture resets it before and after each one.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Make gives its modules the same ids for string 1, the dialog, menu, bitmap and icon, so they
// compete in a lookup; only the string at `own` is meant to be unique.
class ResourcesTest : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown keeps a test independent of whatever ran earlier in
    // the process.
    void SetUp() override { ResetResourcesForTests(); }
    void TearDown() override { ResetResourcesForTests(); }

    // A module whose string 1 and dialog "DLG" name the module, and which holds
    // a string of its own at `own`.
    static ResModule Make(const std::string& name, int own)
    {
        auto m = std::make_unique<ResourceModule>(name);
        m->AddString(1, name);
        // `own` must differ from 1, since a later string under the same id replaces the earlier
        // one.
        m->AddString(own, name + "-own");
        DialogTemplate d;
        d.caption = name;
        m->AddDialog(std::string("DLG"), d);
        m->AddMenu(100, {MenuItem{1, name, {}}});
        Bitmap b;
        b.width = b.height = 1;
        // The number goes into the pixel's low bits, so a bitmap or icon shows its module too: 11
        // gives 0xFF00000B.
        b.pixels = {0xFF000000u | uint32_t(own)};
        m->AddBitmap(200, b);
        m->AddIcon(std::string("ICON"), b);
        // Ownership moves to the registry; tests keep only the returned handle.
        return RegisterResourceModule(std::move(m));
    }
};

TEST_F(ResourcesTest, NumberAndNameKeysAreSeparateSpaces)
{
    // Number 5 and the text "5" are different keys, so only 5 and "#5" reach the first dialog. The
    // dialog stored under the text "7" is likewise not found by 7 or "#7".
    ResourceModule m("keys");
    DialogTemplate byNumber, byName, byDigits;
    byNumber.caption = "number";
    byName.caption = "name";
    byDigits.caption = "digits";
    m.AddDialog(5, byNumber);
    m.AddDialog(std::string("IDD_Open"), byName);
    m.AddDialog(std::string("7"), byDigits);

    struct Case {
        ResourceKey key;
        const char* caption;
    } cases[] = {
        {5, "number"},
        {std::string("#5"), "number"},  // "#5" names number 5, as resource files write it
        {std::string("#05"), "number"},
        {std::string("5"), nullptr},
        {std::string("idd_open"), "name"},
        {std::string("IDD_OPEN"), "name"},
        {std::string("7"), "digits"},
        {7, nullptr},
        {std::string("#7"), nullptr},
        {std::string("#"), nullptr},
        {std::string(""), nullptr},
        {6, nullptr},
    };
    for (const Case& c : cases) {
        // Text keys are quoted in the trace, which tells a failing '5' from a failing 5.
        SCOPED_TRACE(c.key.index() == 0 ? std::to_string(std::get<int>(c.key))
                                        : "'" + std::get<std::string>(c.key) + "'");
        const DialogTemplate* d = m.FindDialog(c.key);
        // A null caption in the table means that the key must find nothing.
        if (!c.caption)
            EXPECT_EQ(d, nullptr);
        else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->caption, c.caption);
        }
    }
}

TEST_F(ResourcesTest, ModuleHoldsEachKindApart)
{
    ResourceModule m("kinds");
    m.AddString(10, "ten");
    m.AddString(10, "TEN");  // a later entry replaces
    Bitmap b;
    b.width = 2;
    b.height = 1;
    b.pixels = {1, 2};
    // The bitmap shares id 10 with the string. Neither displaces the other, and the kinds never
    // added still give null for 10.
    m.AddBitmap(10, b);
    ASSERT_NE(m.FindString(10), nullptr);
    EXPECT_EQ(*m.FindString(10), "TEN");
    EXPECT_EQ(m.FindString(11), nullptr);
    ASSERT_NE(m.FindBitmap(10), nullptr);
    EXPECT_EQ(m.FindBitmap(10)->pixels, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m.FindIcon(10), nullptr);
    EXPECT_EQ(m.FindDialog(10), nullptr);
    EXPECT_EQ(m.FindMenu(10), nullptr);
}

TEST_F(ResourcesTest, AStringTableAddsRowByRowAsSingleStringsDo)
{
    // Id 3 appears twice with different texts, whereas 4 is added again below with the same text;
    // only the first counts as a conflict.
    static const StringRow table[] = {{3, "three"}, {4, "four"}, {3, "THREE"}};
    ResourceModule rows("rows"), single("single");
    rows.AddStrings(table);
    rows.AddStrings({{5, "five"}, {4, "four"}});
    // Adds in the same order as the tables above, because the last text given for an id wins.
    for (const StringRow& row : table)
        single.AddString(row.id, row.text);
    single.AddString(5, "five");
    single.AddString(4, "four");
    for (int id : {3, 4, 5}) {
        ASSERT_NE(rows.FindString(id), nullptr) << id;
        EXPECT_EQ(*rows.FindString(id), *single.FindString(id)) << id;
    }
    EXPECT_EQ(*rows.FindString(3), "THREE");
    EXPECT_EQ(rows.ConflictingStrings(), (std::vector<int>{3}));
    EXPECT_EQ(rows.ConflictingStrings(), single.ConflictingStrings());
}

// A library's module is filled and registered by its first load only; later loads, under
// any spelling of the name, find it.
TEST_F(ResourcesTest, AModuleIsFilledOnItsFirstLoadOnly)
{
    static int fills = 0;
    // The initialiser of a static runs once per process, so this assignment is what lets the test
    // be repeated in one run.
    fills = 0;
    const auto fill = [](ResourceModule& m) {
        ++fills;
        m.AddString(5, "five");
    };
    const ResModule first = LoadResourceModule("filled_res.dll", fill);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadResourceModule("FILLED_RES", fill), first);
    EXPECT_EQ(GetModuleHandle("filled_res"), first);
    EXPECT_EQ(fills, 1);
    ASSERT_NE(first->FindString(5), nullptr);
    EXPECT_EQ(*first->FindString(5), "five");
}

TEST_F(ResourcesTest, RegistryMatchesNamesWithoutCaseOrDllEnding)
{
    ResModule utility = Make("utility_res", 2);
    ASSERT_NE(utility, nullptr);
    // A second module under a known name is not taken: the call returns the one registered first,
    // despite the capitals and the ending.
    EXPECT_EQ(RegisterResourceModule(std::make_unique<ResourceModule>("UTILITY_RES.DLL")), utility);
    for (const char* name : {"utility_res", "Utility_Res.dll", "UTILITY_RES.DLL"})
        EXPECT_EQ(GetModuleHandle(name), utility) << name;
    // The name has to match whole once ".dll" is dropped. A mere prefix fails, and so does ".dl",
    // which stays part of the name.
    EXPECT_EQ(GetModuleHandle("utility"), nullptr);
    EXPECT_EQ(GetModuleHandle("utility_res.dl"), nullptr);
    EXPECT_EQ(RegisterResourceModule(nullptr), nullptr);
    ResetResourcesForTests();
    EXPECT_EQ(GetModuleHandle("utility_res"), nullptr);
}

TEST_F(ResourcesTest, LookupsSearchCurrentThenProgramThenChain)
{
    // String 1 exists in all four, so it shows who answers first; strings 10 to 13 exist once each
    // and show which modules are reached at all.
    ResModule app = Make("app", 10), lib = Make("lib", 11), x = Make("x", 12), y = Make("y", 13);
    auto str = [](int id) { return LoadResString(id).value_or("<none>"); };
    EXPECT_EQ(str(1), "<none>");  // nothing to search yet

    SetAppResourceModule(app);
    AddToResourceChain(x);
    AddToResourceChain(y);
    AddToResourceChain(x);  // harmless
    AddToResourceChain(nullptr);
    EXPECT_EQ(CurrentResourceModule(), nullptr);
    EXPECT_EQ(str(1), "app");
    EXPECT_EQ(str(12), "x-own");
    EXPECT_EQ(str(13), "y-own");
    EXPECT_EQ(str(11), "<none>");  // registered but neither current nor chained

    {
        ResourceScope scope(lib);
        EXPECT_EQ(CurrentResourceModule(), lib);
        EXPECT_EQ(str(1), "lib");
        // lib has no string 10, so the search goes on to the program's module even while lib is
        // current.
        EXPECT_EQ(str(10), "app-own");
        EXPECT_EQ(FindDialogTemplate(std::string("dlg"))->caption, "lib");
        EXPECT_EQ((*FindMenuResource(100))[0].text, "lib");
        EXPECT_EQ(FindBitmapResource(200)->pixels[0], 0xFF000000u | 11);
        EXPECT_EQ(FindIconResource(std::string("Icon"))->pixels[0], 0xFF000000u | 11);
        // Scopes nest: y is current until the block ends, then lib is restored, then the null from
        // before the block.
        ResourceScope inner(y);
        EXPECT_EQ(str(1), "y");
    }
    EXPECT_EQ(CurrentResourceModule(), nullptr);
    EXPECT_EQ(FindDialogTemplate(std::string("DLG"))->caption, "app");
    EXPECT_EQ(FindDialogTemplate(std::string("none")), nullptr);
    EXPECT_EQ(FindMenuResource(101), nullptr);

    // The chain is searched in the order modules joined it.
    SetAppResourceModule(nullptr);
    // x still comes before y, so adding it a second time did not move it to the end.
    EXPECT_EQ(str(1), "x");
    // Set without a scope, this stays in force until the fixture's reset.
    SetCurrentResourceModule(y);
    EXPECT_EQ(str(1), "y");
}

TEST_F(ResourcesTest, LoadFromOneModuleOnly)
{
    ResModule app = Make("app", 10), lib = Make("lib", 11);
    // A null module here stands for the program's module and not for a search, so without one
    // there is no string.
    EXPECT_EQ(LoadResString(nullptr, 1), std::nullopt);  // no program module yet
    SetAppResourceModule(app);
    AddToResourceChain(lib);
    EXPECT_EQ(LoadResString(nullptr, 1), "app");
    EXPECT_EQ(LoadResString(lib, 1), "lib");
    // Naming a module rules out any fallback: 10 exists in app, yet asking lib for it fails. In
    // the same way null doesn't reach 11, although lib is in the chain.
    EXPECT_EQ(LoadResString(lib, 10), std::nullopt);
    EXPECT_EQ(LoadResString(nullptr, 11), std::nullopt);
}

}  // namespace
