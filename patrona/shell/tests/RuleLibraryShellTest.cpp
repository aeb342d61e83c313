// The pattern program's side of the rule library: opening a design loads the library
// it names, clearing a design lets the bar drop it.

#include <gtest/gtest.h>

#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/BoxPiece.h"
#include "patrona/testing/RuleLibraryBar.h"
#include "platform/headless.h"

namespace {

using platform::headless::PushMessageBoxAnswer;

class RuleLibraryShell : public RuleLibraryTest {
protected:
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        ModelHooks().AppMessageBox = [](const std::string& text, int flags) {
            return platform::MessageBox(nullptr, text, "Patrona", unsigned(flags));
        };
    }
    std::string Fixture(const std::string& name)
    {
        CRuleLibrary library;
        library.SizeNames() = {"S", "M", "L"};
        library.AddRule(Rule("B", {1.5, 2.0}, 2));
        library.AddRule(Rule("A", {0.25, 0.5}, 1));
        env.Write(name, RuleLibraryFileBytes(library, 1, false));
        return env.Path(name);
    }
};

TEST_F(RuleLibraryShell, OpeningADesignLoadsTheLibraryItNames)
{
    const std::string library = Fixture("skirt.rul");
    struct Case { std::string named; std::string kept; size_t rules; };
    const Case cases[] = {
        {library, library, 2},
        {env.Path("gone.rul"), "", 0},  // a library that does not load: the design names none
    };
    for (const Case& c : cases) {
        ClearDesign(1, 0, 0);
        AddBoxPiece(0, 0, 10, 10);
        DesignRecords().DesignRuleLibrary = c.named;
        ASSERT_EQ(SaveDesignFile(env.Path("style.dsn"), 0, 1, 0), 1);
        CloseHeldDesignFile();
        DesignRecords().DesignRuleLibrary.clear();
        if (c.kept.empty())
            PushMessageBoxAnswer(platform::IDOK);  // the library cannot be opened
        OpenDesign(env.Path("style.dsn"), 0);
        EXPECT_EQ(DesignRecords().DesignRuleLibrary, c.kept) << c.named;
        EXPECT_EQ(bar.rules.size(), c.rules) << c.named;
    }
    // Clearing a design that names a library lets the bar drop it; one that names none
    // leaves the bar alone.
    DesignRecords().DesignRuleLibrary = library;
    ASSERT_EQ(LoadLibraryFile(bar, library), 1);
    ClearDesign(1, 0, 0);
    EXPECT_FALSE(bar.active);
    EXPECT_EQ(bar.label, "");
    ASSERT_EQ(LoadLibraryFile(bar, library), 1);
    DesignRecords().DesignRuleLibrary.clear();
    ClearDesign(1, 0, 0);
    EXPECT_TRUE(bar.active);
}

}  // namespace
