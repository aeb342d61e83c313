// A pattern maker copies a piece of one design and pastes it into another, then changes
// their mind: Edit > Undo must give back the design as it was before the paste, Redo the
// pasted piece again, and the file saved after either holds what the program showed.
#include <string>
#include <vector>

#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/ProgramTest.h"

namespace {

// A design file keeps single precision: what comes back from it is compared to 1/1000 cm.
constexpr int FileDecimals = 3;

class ProgramScenarioPasteBetweenDesigns : public ProgramScreenTest {
protected:
    // The design saved under the name and opened again, as a digest.
    std::vector<std::string> SavedAndReopened(const std::string& name)
    {
        const std::string path = env.Path(name);
        EXPECT_TRUE(SaveAs(path));
        EXPECT_TRUE(NewEmptyDesign());
        EXPECT_TRUE(Open(path));
        return DesignDigest(FileDecimals);
    }
};

// A new design takes the copied piece's sizes with the paste; undone, it has its own
// single size again, not the sizes of a piece that is no longer there.
TEST_F(ProgramScenarioPasteBetweenDesigns, UndoingAPasteIntoANewDesignGivesBackItsSizes)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().SizeCount, 3);
    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
    AnswerMessageBox(platform::IDNO);  // the sample's changes (its piece put on the board) dropped
    ASSERT_TRUE(NewEmptyDesign());
    const std::vector<std::string> empty = DesignDigest(FileDecimals);
    ASSERT_EQ(Design().SizeCount, 1);

    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    ASSERT_EQ(Design().SizeCount, 3) << "the new design takes the copied sizes";
    const std::vector<std::string> pasted = DesignDigest(FileDecimals);

    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    EXPECT_EQ(DesignDigest(FileDecimals), empty) << "the sizes go with the piece";
    ASSERT_TRUE(Choose({"Edit", EditItem(8249)}));
    EXPECT_EQ(DesignDigest(FileDecimals), pasted);
    EXPECT_EQ(SavedAndReopened("pasted.dsn"), pasted);
}

}  // namespace
