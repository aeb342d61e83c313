// The preview picture at the head of a marker file, and lengths the file cannot hold.
#include <gtest/gtest.h>

#include <fstream>

#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/testing/StreamBytes.h"
#include "platform/testing/TempFolder.h"

using namespace laymor;
using laymortest::Bytes;
using laymortest::Expect;

namespace {

std::string WriteFile(const platform::testing::TempFolder& folder, const char* name, const Bytes& bytes)
{
    std::string path = (folder.Path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace

TEST(MarkerPreview, ThePictureAfterTheSyncAndNothingElse)
{
    platform::testing::TempFolder folder("laymor-preview");
    Bytes good = Expect().B(11).B(11).B(11).B(124).I(3).B('P').B('N').B('G').B(1).B(0).B(125).B(0).bytes;
    auto picture = ReadPreviewPicture(WriteFile(folder, "good.dsp", good), false);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(*picture, (Bytes{'P', 'N', 'G'}));
    EXPECT_GE(picture->capacity(), 3u + 10240u);

    struct Case {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"no-blob.dsp", Expect().B(11).B(11).B(11).B(1).S("name").bytes},
        {"empty-blob.dsp", Expect().B(11).B(11).B(11).B(124).I(0).B(1).B(0).B(125).bytes},
        // A length of 2 GB in a file of twenty bytes must not be believed.
        {"huge.dsp", Expect().B(11).B(11).B(11).B(124).I(0x7FFFFFFF).B('P').B('N').B('G').bytes},
        {"cut-sync.dsp", Expect().B(11).B(11).bytes},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(ReadPreviewPicture(WriteFile(folder, c.name, c.bytes), true).has_value()) << c.name;
    EXPECT_FALSE(ReadPreviewPicture((folder.Path() / "missing.dsp").string(), false).has_value());
}
