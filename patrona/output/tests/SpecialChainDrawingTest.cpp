/*
 * Checks how a chain of specials is walked, filtered, coloured and given plot tools, apart from
 * what the real kinds draw. A stub special writes its label, size and text colour into a log, so
 * the log shows which specials were reached and in what order. A recording device context catches
 * the strokes that the shared drawing code adds itself, such as the selection cross. Hooks, plot
 * flags and print flags are global; a test sets them, draws, and then compares the log or the
 * recorded tools.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/StubSpecial.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

// A special that notes every drawing and stands at one point.
class NotingSpecial : public StubSpecial {
public:
    // The log is kept by reference and shared by the specials of a test, so their entries stand in
    // drawing order. The vector must outlive them.
    NotingSpecial(CListNode* before, int code, int kind, std::vector<std::string>& log, std::string name)
        : StubSpecial(before, code, kind), log(log), label(std::move(name))
    {}
    Cspecial_list* Clone(int) const override { return nullptr; }
    // Its drawing, as the kind table gives it.
    static void Draw(Cspecial_list& s, Celement*, CViewTransform&, int size, int, int)
    {
        // The cast holds because the table entry is registered under typeid(NotingSpecial), so
        // this function is reached for that type.
        NotingSpecial& self = static_cast<NotingSpecial&>(s);
        self.log.push_back(self.label + "@" + std::to_string(size));
    }
    static void DrawOutput(Cspecial_list& s, Celement*, platform::DC& dc, int size, int, int)
    {
        // Notes the text colour found on the device at the moment of the call, which shows what
        // the caller had selected before it handed over.
        NotingSpecial& self = static_cast<NotingSpecial&>(s);
        self.log.push_back(self.label + "@" + std::to_string(size) + " colour " +
                           std::to_string(dc.GetTextColor()));
    }
    // Gives the same point for every size; a test moves the special by changing the public member
    // at.
    Cpoint_type GetPointPosition(Cpoint_type& out, int, int) const override
    {
        out = at;
        return out;
    }
    int GetSizeCount() const override { return 5; }

    std::vector<std::string>& log;
    std::string label;
    Cpoint_type at{5.0, 5.0};
};

// Five sizes with size 2 as the base, and a view of 10 pixels a unit on a device of 100 by 100. A
// special at (5, 5) thus stands in the middle of the device.
class SpecialDrawing : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 5;
        Design().BaseSizeIndex = 2;
        ShowWorldSquare(view, 100, 10, &dc);
        InstallBoardHooks();
        // The first function serves drawing on a view, the second drawing straight to a device.
        SetSpecialDrawing(typeid(NotingSpecial), {NotingSpecial::Draw, NotingSpecial::DrawOutput});
    }
    void TearDown() override
    {
        // The flags are global and are cleared here as well as in the tests, so a test that stops
        // early does not leave plotting or printing on for the next one.
        PathDrawState().PlottingInProgress = 0;
        PathDrawState().PrintingInProgress = 0;
        PatronaTest::TearDown();
    }
    int Lines() const
    {
        int n = 0;
        for (const auto& r : dc.Records())
            n += r.op == platform::RecordingDC::Op::Line;
        return n;
    }
    platform::RecordingDC dc{100, 100};
    CViewTransform view;
    std::vector<std::string> log;
};

TEST_F(SpecialDrawing, TheSelectionCrossOnlyAtTheBaseSizeAndInsideTheDevice)
{
    NotingSpecial special(nullptr, 10001, SpecialKindButton, log, "s");
    special.SetSelection(1);
    DrawSpecial(special, nullptr, view, 3, 0);
    EXPECT_EQ(Lines(), 0);
    DrawSpecial(special, nullptr, view, 2, 0);
    EXPECT_EQ(Lines(), 2);
    dc.Clear();
    // 0.5 units are 5 pixels, too near the edge for the cross. The log below still has all three
    // drawings: leaving out the cross does not leave out the special.
    special.at = Cpoint_type(0.5, 5.0);  // device x 5
    DrawSpecial(special, nullptr, view, 2, 0);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"s@3", "s@2", "s@2"}));
}

TEST_F(SpecialDrawing, PlottingLeavesOutBaseLinesAndTypeNine)
{
    NotingSpecial base(nullptr, 1, SpecialKindBaseLine, log, "base");
    auto* nine = new NotingSpecial(nullptr, 10009, SpecialKindLine, log, "nine");
    nine->InsertAfter(&base);
    auto* one = new NotingSpecial(nullptr, 10001, SpecialKindLine, log, "one");
    one->InsertAfter(nine);
    // Size -1 stands for the base size, hence the 2 in the log. The order is that of the chain:
    // base, nine, one.
    DrawSpecialsOnCanvas(nullptr, &base, view, -1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"base@2", "nine@2", "one@2"}));
    log.clear();
    DrawSpecialsOnCanvas(nullptr, &base, view, 3, 0);  // base lines only at the base size
    EXPECT_EQ(log, (std::vector<std::string>{"nine@3", "one@3"}));
    log.clear();
    // Plotting drops the base line although the base size is asked for, and drops code 10009 by
    // its last digit 9.
    PathDrawState().PlottingInProgress = 1;
    DrawSpecialsOnCanvas(nullptr, &base, view, -1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"one@2"}));
    delete one;
    delete nine;
}

TEST_F(SpecialDrawing, ColourPassesByElementType)
{
    // Pass 5 draws type 8 and the types that have no pass of their own (4, 5, 7).
    for (int type = 0; type <= 9; ++type) {
        // The last digit of the code is the element type, so 10000 + type goes through the types 0
        // to 9.
        NotingSpecial s(nullptr, 10000 + type, SpecialKindLine, log, "");
        const bool own = type == 8 || type == 4 || type == 5 || type == 7;
        EXPECT_EQ(IsInColourPass(s, 5), own) << type;
    }
}

TEST_F(SpecialDrawing, PlotPassesAndTools)
{
    std::vector<std::string> tools;
    // The two hooks write into one list in different forms, layer:code and #number, so an entry
    // also tells which way the tool was chosen.
    SpecialDrawHooks().SelectTool = [&](int layer, int code) {
        tools.push_back(std::to_string(layer) + ":" + std::to_string(code));
    };
    SpecialDrawHooks().SelectToolByNumber = [&](int n) {
        tools.push_back("#" + std::to_string(n));
        return true;
    };
    NotingSpecial dim(nullptr, 30004, SpecialKindFixedDim, log, "dim");  // always pass 1
    auto* two = new NotingSpecial(nullptr, 10002, SpecialKindLine, log, "two");
    two->InsertAfter(&dim);
    two->SetLayer(7);
    auto* third = new NotingSpecial(nullptr, 30001, SpecialKindLine, log, "third");
    third->InsertAfter(two);
    PathDrawState().PlottingInProgress = 1;
    // Pass 1 takes dim and two but not third. The dimension has no layer set here and reports -1;
    // two reports the 7 it was given.
    DrawSpecialsOfPass(nullptr, 1, &dim, dc, 2, 0, 4);
    EXPECT_EQ(tools, (std::vector<std::string>{"-1:260", "7:275"}));
    tools.clear();
    // With a tool for each element the choice goes by number: 4 as the last argument comes out as
    // tool 5. Pass 3 reaches third alone, so there is one entry.
    SpecialDrawHooks().ToolPerElement = [] { return true; };
    DrawSpecialsOfPass(nullptr, 3, &dim, dc, 2, 0, 4);
    EXPECT_EQ(tools, (std::vector<std::string>{"#5"}));
    // On a cutter the choice by layer and code wins, even though ToolPerElement still answers
    // true.
    SpecialDrawHooks().IsCutter = [] { return true; };
    tools.clear();
    SelectPlotToolForSpecial(*two, 4, 2);
    EXPECT_EQ(tools, (std::vector<std::string>{"7:275"}));
    // Outside a plot no tool is selected at all, whatever the hooks say.
    PathDrawState().PlottingInProgress = 0;
    tools.clear();
    SelectPlotToolForSpecial(*two, 4, 2);
    EXPECT_TRUE(tools.empty());
    delete third;
    delete two;
}

TEST_F(SpecialDrawing, AWhitePieceIsDrawnBlackOnlyOnPaper)
{
    // 0xFFFFFF is 16777215, the white expected in the log. It is kept on a device and turned to 0
    // once PrintingInProgress is set.
    SpecialDrawHooks().PieceColour = [](Celement*, int) { return 0xFFFFFFu; };
    NotingSpecial s(nullptr, 10001, SpecialKindLine, log, "s");
    DrawSpecialOutput(s, nullptr, dc, 1, 0);
    PathDrawState().PrintingInProgress = 1;
    DrawSpecialOutput(s, nullptr, dc, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"s@1 colour 16777215", "s@1 colour 0"}));
    log.clear();
    // Now the piece colour is not applied: the colour already on the device stays, 0x123 or 291,
    // even while printing.
    SpecialDrawHooks().ColourByType = [] { return true; };
    dc.SetTextColor(0x123);
    DrawSpecialOutput(s, nullptr, dc, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"s@1 colour 291"}));
    // The return value is the number of sizes drawn, here the five of the stub.
    EXPECT_EQ(DrawAllSizesOutput(s, nullptr, dc), 5);
}

TEST_F(SpecialDrawing, TheBaseLineIsDrawnAsTheGrainSymbol)
{
    CGradedValueArray x1, y1, x2, y2;
    // A level line from (1, 5) to (9, 5), set in entry 0 of each array.
    x1[0] = 1, y1[0] = 5, x2[0] = 9, y2[0] = 5;
    CspBaseLine base(x1, y1, x2, y2, nullptr, 1, "", -1, "");
    NotingSpecial other(nullptr, 10001, SpecialKindLine, log, "other");
    other.InsertAfter(&base);
    // The four points are joined by three strokes, and each one is counted as a line.
    DrawBaseLineOnCanvas(&base, view, 2);  // two barbs: one polyline of four points
    EXPECT_EQ(Lines(), 3);
    dc.Clear();
    Design().ShowModeInternal &= ~0x1u;
    DrawBaseLineOnCanvas(&base, view, 3);
    EXPECT_EQ(Lines(), 0);
    // Both objects live on the stack, so the chain between them is undone before their destructors
    // run.
    other.Unlink();
}

}  // namespace
