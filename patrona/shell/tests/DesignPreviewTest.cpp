// The preview a save keeps draws the pieces on the board at the base size only, whatever
// sizes the board shows: compared pixel by pixel with pictures kept beside this test (made
// by drawing the same pieces with every other size hidden).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/DesignPictures.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"
#include "platform/image.h"
#include "platform/testing/QtOffscreen.h"

namespace fs = std::filesystem;

namespace {

class DesignPreviewTest : public ProgramTest {
protected:
    static fs::path Golden(const std::string& name)
    {
        return SourceRoot() / "patrona" / "shell" / "tests" / "golden" / name;
    }
    // The program started on the design with its first `cells` pieces clicked onto the board.
    void StartWith(const std::string& design, int cells)
    {
        platform::testing::InstallQtOffscreen();
        Start("\"" + design + "\"");
        for (int cell = 0; cell < cells; ++cell)
            ClickCell(cell);
    }
    static std::vector<int> EnabledSizes()
    {
        std::vector<int> out;
        for (int i = 0; i < Design().SizeCount; ++i)
            out.push_back(Design().SizeTable[i].enabled);
        return out;
    }
    // The preview against the kept picture of that name (VELMORA_WRITE_GOLDEN writes it).
    void ExpectPreviewLike(const std::string& name)
    {
        const std::vector<int> shown = EnabledSizes();
        ASSERT_GT(Design().SizeCount, 1);
        ASSERT_EQ(std::count(shown.begin(), shown.end(), 1), Design().SizeCount);
        BuildDesignPreview();
        EXPECT_EQ(EnabledSizes(), shown);  // the board shows what it showed before
        const std::vector<unsigned char>& png = DesignRecords().DesignPicture;
        ASSERT_FALSE(png.empty());
        if (std::getenv("VELMORA_WRITE_GOLDEN")) {
            ASSERT_TRUE(
                platform::WriteFileAtomically(Golden(name).string(), std::string(png.begin(), png.end())));
        }
        const auto got = platform::LoadImageMemory(png);
        const auto kept = platform::ReadWholeFile(Golden(name).string(), 1 << 24);
        ASSERT_TRUE(got && kept) << name;
        const auto want = platform::LoadImageMemory(std::vector<unsigned char>(kept->begin(), kept->end()));
        ASSERT_TRUE(want.has_value()) << name;
        ASSERT_EQ(got->width, want->width);
        ASSERT_EQ(got->height, want->height);
        int differing = 0;
        for (size_t i = 0; i < got->pixels.size(); ++i)
            differing += (got->pixels[i] & 0xFFFFFF) != (want->pixels[i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << name;
    }
};

TEST_F(DesignPreviewTest, TheSamplesPreviewDrawsItsBaseSize)
{
    DrawSizesInBlack({"S", "M", "L"});
    StartWith(SamplePath(), 4);
    ExpectPreviewLike("preview-sample.png");
    main->DestroyWindow();
}

TEST_F(DesignPreviewTest, AGradedDesignsPreviewDrawsItsBaseSize)
{
    DrawSizesInBlack({"32", "34", "36", "38", "40", "42", "44"});
    StartWith(SyntheticDesignPath(6, 48, 7), 6);
    ExpectPreviewLike("preview-graded.png");
    main->DestroyWindow();
}

}  // namespace
