/*
 * Follows one material picture between the working copy and the design's record, counting open
 * pictures to show who owns each handle. Loading opens a picture for the working copy, storing
 * passes it to the record, and loading from the record opens another. A handle of -1 means no
 * picture.
 */
#include <cstring>
#include <string>

#include "PieceTestEnv.h"
#include "misc/Material.h"
#include "patrona/piece/CurrentMaterial.h"
#include "platform/image.h"

namespace {

class CurrentMaterialTest : public PieceModelFixture {
protected:
    // Writes a picture of 2 by 2 pixels into the test's own folder and returns its path; the four
    // pixels match width times height.
    std::string Picture()
    {
        platform::Bitmap b;
        b.width = 2;
        b.height = 2;
        b.pixels.assign(4, 0xFF336699u);
        const std::string path = env.Path("fabric.png");
        EXPECT_TRUE(platform::SaveImageFile(b, path));
        return path;
    }
};

}  // namespace

TEST_F(CurrentMaterialTest, LoadStoreAndFreeHandTheHandleOverOnce)
{
    // Counts are taken relative to this one, so pictures already open do not disturb the test.
    const int baseline = OpenMaterialPictureCount();
    CCurrentMaterial* m = GetCurrentMaterial();
    EXPECT_EQ(CurrentMaterialImage(), -1);
    std::strcpy(m->pictureFile, Picture().c_str());
    m->placement[0] = 10;
    m->placement[3] = 2.5;
    EXPECT_EQ(LoadCurrentMaterialImage(), 0);
    const int handle = CurrentMaterialImage();
    EXPECT_NE(handle, -1);
    EXPECT_EQ(OpenMaterialPictureCount(), baseline + 1);

    // The record takes the handle over: freeing the working copy leaves it alone.
    StoreCurrentMaterial();
    EXPECT_EQ(CurrentMaterialImage(), -1);
    EXPECT_EQ(GetMaterialImageHandle(), handle);
    FreeCurrentMaterialImage();
    EXPECT_NE(GetMaterialPicture(GetMaterialImageHandle()), nullptr);
    // The first placement value is stored as the size in x, the fourth as the offset in y.
    EXPECT_EQ(Design().Materials[0].m_sizeX, 10);
    EXPECT_EQ(Design().Materials[0].m_offsetY, 2.5);

    ClearCurrentMaterial();
    EXPECT_EQ(m->pictureFile[0], 0);
    LoadCurrentMaterial();
    EXPECT_EQ(m->placement[0], 10);
    // This is a picture of its own: were it the record's handle, the frees below would bring the
    // count down to the baseline.
    EXPECT_NE(CurrentMaterialImage(), -1);
    // Freeing twice releases the picture once.
    FreeCurrentMaterialImage();
    FreeCurrentMaterialImage();
    EXPECT_EQ(CurrentMaterialImage(), -1);
    EXPECT_EQ(OpenMaterialPictureCount(), baseline + 1);  // the record's own
    ResetDesign();
    EXPECT_EQ(OpenMaterialPictureCount(), baseline);
}

TEST_F(CurrentMaterialTest, APictureThatCannotBeLoadedLeavesNoHandle)
{
    std::strcpy(GetCurrentMaterial()->pictureFile, "/nowhere/fabric.png");
    EXPECT_GT(LoadCurrentMaterialImage(), 0);
    EXPECT_EQ(CurrentMaterialImage(), -1);
    // A long name keeps at most 263 characters in the working copy.
    Design().Materials[0].m_pictureFile = std::string(300, 'a');
    LoadCurrentMaterial();
    // With the closing zero that makes 264 bytes.
    EXPECT_EQ(std::strlen(GetCurrentMaterial()->pictureFile), 263u);
}
