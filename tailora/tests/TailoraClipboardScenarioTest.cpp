// Pieces through the clipboard as a person moves them: Copy puts the selected pieces as
// "Tailora Clip Format" with a picture, Paste into a new document adds them as one undo step,
// the document saved and opened again holds them; Cut takes them away, marks the document
// and closing asks; data that does not read pastes nothing and leaves no undo step. A paste
// into a new style undone saves the new style's file again.
#include <gtest/gtest.h>

#include "datrix/ElementArray.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "platform/clipboard.h"
#include "platform/image.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

int Pieces(tailora::CTailoraDoc& doc)
{
    return doc.m_data.GetElementArray() != nullptr ? doc.m_data.GetElementArray()->GetSize() : 0;
}

using ClipboardScenarioTest = TailoraProgramTest;

TEST_F(ClipboardScenarioTest, CopiedPiecesPasteIntoANewDocumentThatSavesAndReadsBack)
{
    platform::EmptyClipboard();
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    EXPECT_FALSE(main->QueryCommand(57634).enabled) << "nothing selected";
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    const std::string before = Stream(ActiveDoc()->m_data);
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_FALSE(ActiveDoc()->IsModified());
    ASSERT_TRUE(platform::ClipboardHasFormat("Tailora Clip Format"));
    const auto png = platform::GetClipboardData(platform::kClipboardPictureFormat);
    ASSERT_TRUE(png.has_value());
    const auto picture = platform::LoadImageMemory(*png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(DrawnPixels(*picture), 1000);

    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(Pieces(*ActiveDoc()), 0);
    ASSERT_TRUE(main->QueryCommand(57637).enabled);
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    EXPECT_EQ(Pieces(*ActiveDoc()), 3);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_GT(DrawnPixels(GrabView()), 5000);
    const std::string pasted = Stream(ActiveDoc()->m_data);
    const std::string saved = env.Path("pasted.cus");
    AnswerFileDialog(saved);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_EQ(Pieces(*ActiveDoc()), 3);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), pasted));
}

TEST_F(ClipboardScenarioTest, CutTakesThePiecesAwayMarksTheDocumentAndClosingAsks)
{
    platform::EmptyClipboard();
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    const std::string before = Stream(ActiveDoc()->m_data);
    ASSERT_TRUE(Choose({"Edit", "Cut"}));
    EXPECT_EQ(Pieces(*ActiveDoc()), 0);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_TRUE(platform::ClipboardHasFormat("Tailora Clip Format"));
    // Undone, the pieces are back.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_EQ(Pieces(*ActiveDoc()), 0);
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Save changes to skirt.cus?"), std::string::npos);
    EXPECT_EQ(main->Children().size(), 1u);
}

TEST_F(ClipboardScenarioTest, PasteIntoANewStyleUndoneAndRedoneSavesWhatTheStyleWasEachTime)
{
    platform::EmptyClipboard();
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_TRUE(SaveAsThroughMenu(env.Path("new.cus")));
    const auto saved = [&] {
        EXPECT_TRUE(Choose({"File", "Save"}));
        return env.Read("new.cus");
    };
    const std::string fresh = saved();
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    ASSERT_EQ(Pieces(*ActiveDoc()), 3);
    const std::string pasted = saved();
    // Undone, the style is new again: the same file, its id counter where it was.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Pieces(*ActiveDoc()), 0);
    EXPECT_TRUE(SameStream(saved(), fresh));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(SameStream(saved(), pasted));
    // Pasted again after the undo, the pieces take the ids the first paste gave them.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    EXPECT_TRUE(SameStream(saved(), pasted));
}

TEST_F(ClipboardScenarioTest, DataThatDoesNotReadPastesNothing)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::string sample = env.Read("skirt.cus");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "not a stream"}, {"truncated", sample.substr(0, sample.size() / 3)}, {"empty", ""}};
    Start(style);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::SetClipboardData("Tailora Clip Format",
                                               platform::ClipboardBytes(bytes.begin(), bytes.end()), true));
        const std::string before = Stream(ActiveDoc()->m_data);
        ASSERT_TRUE(Choose({"Edit", "Paste"}));
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
        EXPECT_FALSE(ActiveDoc()->IsModified());
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << "an undo step was left";
    }
}

}  // namespace

namespace {

// The pattern program takes pieces copied here: its paste of a shared-model document reads
// the clipboard Tailora filled.
TEST_F(ClipboardScenarioTest, PiecesCopiedHerePasteIntoThePatternProgram)
{
    platform::EmptyClipboard();
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ResetDesign();
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    CAllDataImporter importer("", -1);
    ASSERT_EQ(importer.PasteAllData(nullptr, nullptr), 1) << importer.GetError();
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);
    ResetDesign();
}

}  // namespace
