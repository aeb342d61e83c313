// The editable document's files: load, store and serialize round trips, damaged files
// that leave the open document as it was, saves that fail half way, and the free lines
// that a save keeps with the dimensions on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datrix/Dimension.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "platform/headless.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/AppData.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;

// Fills CAppData documents from the sample style, or starts them empty, and judges most of them by
// the byte stream they yield. Bytes go from a loaded document through Save or Serialize into a
// file in the test's own folder, and back through Load or Serialize into a second document whose
// stream must equal the first's. The failure tests hold one document open and check its stream,
// the message boxes the headless platform records and the files on disk. The rename, picture and
// texture tests work on the document in memory.
std::string Sample() { return platform::testing::SourceFolder("samples/styles/skirt.cus").string(); }

// GoogleTest builds a new fixture for each test, so each test has its own env and application
// setup runs again before its body.
class AppDataTest : public ::testing::Test {
protected:
    // The resources are loaded before InitInstance. A failed ASSERT here keeps the test body from
    // running, so no test works on an application that did not start.
    void SetUp() override
    {
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
    }
    // Passes on Load's result, 1 for success, and drops the version. Callers assert on the result,
    // since the later checks mean nothing on a document that did not load.
    int LoadSample(CAppData& doc)
    {
        double version = 0;
        return doc.Load(Sample().c_str(), version);
    }
    platform::testing::TestEnv env{"velmora-renderix-appdata"};
};

}  // namespace

TEST_F(AppDataTest, AStoredDocumentReadsBackToTheSameStream)
{
    CAppData doc;
    ASSERT_EQ(LoadSample(doc), 1);
    ASSERT_EQ(doc.IsValid(), 1);
    // Taken before the first save, so a save that changed the document in memory would show as a
    // difference as well as one that wrote the wrong bytes.
    const std::string stream = Stream(doc);

    // Through a file of each kind: .cus writes the stream alone, .cwb its cabinet beside.
    for (const char* name : {"copy.cus", "copy.cwb", "COPY2.CWB"}) {
        SCOPED_TRACE(name);
        const std::string path = env.Path(name);
        ASSERT_EQ(doc.Save(path.c_str()), 1) << doc.GetStoreMessage();
        ASSERT_TRUE(std::filesystem::exists(path));
        CAppData again;
        double version = 0;
        ASSERT_EQ(again.Load(path.c_str(), version), 1);
        EXPECT_TRUE(SameStream(Stream(again), stream));
        const std::filesystem::path cab = std::filesystem::path(path).replace_extension(".CAB");
        // The order of the names matters. copy.cus and copy.cwb share the cabinet name copy.CAB,
        // so the .cus case, which expects none, has to run before the .cwb case leaves one. COPY2
        // has a stem of its own, so its cabinet cannot be the one left by copy.cwb.
        EXPECT_EQ(std::filesystem::exists(cab), std::string(name).find("cus") == std::string::npos);
    }

    // Through an archive's file, after something else it holds.
    const std::string archive = env.Path("archive.bin");
    FILE* out = std::fopen(archive.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // These four bytes put the document at offset 4. Serialize has to write from the file's
    // current position, and the reader below consumes the same four bytes first to stand at the
    // same place.
    std::fputs("lead", out);
    ASSERT_EQ(doc.Serialize(out, 1), 1);
    std::fclose(out);
    FILE* in = std::fopen(archive.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char lead[4];
    ASSERT_EQ(std::fread(lead, 1, 4, in), 4u);
    CAppData read;
    EXPECT_EQ(read.Serialize(in, 0), 1);
    std::fclose(in);
    EXPECT_TRUE(SameStream(Stream(read), stream));
}

TEST_F(AppDataTest, AFileThatDoesNotReadLeavesTheOpenDocumentAsItWas)
{
    const std::string good = platform::testing::TestEnv::ReadFile(Sample());
    ASSERT_GT(good.size(), 100u);
    std::string wrongMagic = good, newer = good;
    // The exclusive or with a nonzero value changes the byte whatever it was, so the first byte is
    // sure to differ from the good file's.
    wrongMagic[0] = static_cast<char>(wrongMagic[0] ^ 0x55);
    const double version = 9.5;
    // Writes the eight bytes of the double over bytes 4 to 11. The size check above keeps this
    // inside the string.
    std::memcpy(newer.data() + 4, &version, sizeof version);
    const std::filesystem::path fixtures = platform::testing::SourceFolder("datrix/tests/fixtures");
    const std::string pastTheEnd =
        platform::testing::TestEnv::ReadFile((fixtures / "fuzz-variable-array-read-error.dsn").string());
    const std::string illegal =
        platform::testing::TestEnv::ReadFile((fixtures / "fuzz-illegal-file-type.dsn").string());
    // An empty string here would only repeat the empty.cus case and leave the damaged count
    // untested.
    ASSERT_FALSE(pastTheEnd.empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {{"truncated.cus", good.substr(0, good.size() / 2)},
                                     {"magic.cus", wrongMagic},
                                     {"newer.cus", newer},
                                     {"count.cus", pastTheEnd},
                                     {"illegal.cus", illegal},
                                     {"empty.cus", ""}};
    CAppData doc;
    ASSERT_EQ(LoadSample(doc), 1);
    // One document goes through all the cases and is compared with this one stream, so damage done
    // by an earlier case would also show in the later ones.
    const std::string before = Stream(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Write(c.name, c.bytes);
        const std::string path = env.Path(c.name);
        // The record of message boxes grows from case to case, so each case counts from where it
        // starts: one more after Load, two more after Serialize.
        const size_t boxes = platform::headless::MessageBoxes().size();
        double v = 0;
        EXPECT_EQ(doc.Load(path.c_str(), v), 0);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text, ": " + path + " \nFile Open Failiure");
        EXPECT_TRUE(SameStream(Stream(doc), before));
        EXPECT_EQ(doc.IsValid(), 1);

        // The same bytes through an archive: refused with the reader's text, nothing changed.
        FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(doc.Serialize(in, 0), 0);
        std::fclose(in);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 2);
        EXPECT_FALSE(platform::headless::MessageBoxes().back().text.empty());
        EXPECT_TRUE(SameStream(Stream(doc), before));
    }
}

TEST_F(AppDataTest, ASaveThatFailsHalfWayKeepsTheOldFileAndSaysSo)
{
    CAppData doc;
    ASSERT_EQ(LoadSample(doc), 1);
    const std::string path = env.Path("kept.cus");
    env.Write("kept.cus", "the old file");
    // The listing is taken with the old file already in place. Finding it equal after the failed
    // save shows that no temporary file stayed behind.
    const std::vector<std::string> entries = platform::testing::FolderEntries(env.Home());
    {
        // A full disk: the stream is far longer than the disk takes.
        platform::testing::FileSizeLimit limit(64);
        // The limit lasts for this block only, as the save at the end of the test has to succeed.
        EXPECT_EQ(doc.Save(path.c_str()), 0);
        EXPECT_FALSE(doc.GetStoreMessage().empty());
    }
    EXPECT_EQ(env.Read("kept.cus"), "the old file");
    EXPECT_EQ(platform::testing::FolderEntries(env.Home()), entries);
    {
        // A writer killed mid-save leaves its temporary file, never a half file over the old one.
        platform::testing::SaveInChild killed(path);
        // Without a temporary file the child would not have been in the middle of a save, and
        // killing it would prove nothing about the old file.
        ASSERT_FALSE(killed.TempPath().empty());
        EXPECT_TRUE(killed.Kill());
    }
    EXPECT_EQ(env.Read("kept.cus"), "the old file");
    // The next save goes through.
    EXPECT_EQ(doc.Save(path.c_str()), 1);
    CAppData again;
    double v = 0;
    ASSERT_EQ(again.Load(path.c_str(), v), 1);
    EXPECT_TRUE(SameStream(Stream(again), Stream(doc)));
}

TEST_F(AppDataTest, AFreeLineWithItsDimensionSurvivesSaveReopenAndTheSolver)
{
    CAppData doc;
    ASSERT_EQ(LoadSample(doc), 1);
    CDrawLine* line = doc.GetLines()->AddLineMidScreen(LINE_VERTICAL);
    ASSERT_NE(line, nullptr);
    CElement* piece = doc.GetElements()->GetAt(0);
    CPointType* corner = piece->GetExtContour()->GetP(0);
    CDimension* d = doc.GetDimensionArray()->AddNewDimension(OBJ_DIMX);
    d->set_ends(corner, line);
    d->SetOffset(-6);
    // The ids are set before the line's id is read below, because that id is the only link from
    // this line to the one in the reopened document.
    doc.GetDimensionArray()->SetAllIDs();
    doc.GetDimensionArray()->SetGeomIDs();
    doc.GetDimensionArray()->ReadAllVariables();
    doc.GetDCM().Invalidate();
    doc.GetDCM().DimValueChanged(d, 7.0);
    const int lineId = line->GetID();
    // Measured from the geometry after the value 7.0 was applied. The reopened document is held to
    // this measured distance, not to 7.0 itself.
    const double distance = line->GetBasePoint().x - corner->x;
    const int dims = doc.GetDimensionArray()->GetSize();
    // The sample's 15 dimensions and the one added above.
    ASSERT_EQ(dims, 16);
    const std::string path = env.Path("lines.cus");
    ASSERT_EQ(doc.Save(path.c_str()), 1);

    CAppData again;
    double v = 0;
    ASSERT_EQ(again.Load(path.c_str(), v), 1);
    EXPECT_EQ(again.GetLines()->GetSize(), 5);  // the two axes, the sample's two lines and the free one
    // The cast gives null both when no object has the id and when the id belongs to something
    // other than a line, so the check below covers both.
    auto* back = dynamic_cast<CDrawLine*>(again.GetQRObjectById(lineId));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(again.GetDimensionArray()->GetSize(), dims);

    // Looked up through the line rather than by index, which shows that the dimension read back is
    // attached to the new line object.
    CDimension* held = again.GetDimensionArray()->AnyDimConnectedToGeom(back, OBJ_BASE);
    ASSERT_NE(held, nullptr);
    // The line stands where it was saved and the solver takes it with its dimension.
    CPointType* c = again.GetElements()->GetAt(0)->GetExtContour()->GetP(0);
    EXPECT_DOUBLE_EQ(back->GetBasePoint().x - c->x, distance);
    // The nodes are looked at only after a fresh build, so they show that the solver took in the
    // line and its dimension from the reopened document.
    again.GetDCM().Invalidate();
    again.GetDCM().Build();
    EXPECT_NE(back->GetGNode(), nullptr);
    EXPECT_NE(held->GetSolverNode(), nullptr);
}

// The name typed for the document's item: the item takes it, or the name it had when
// nothing new was typed; the typed name is emptied either way.
TEST_F(AppDataTest, TheRenameItemTakesTheEditedNameOrKeepsTheOneBefore)
{
    struct Item : CNamedItem {
        std::vector<std::string> given;
        void SetItemName(const CGenString& name) override
        {
            // An empty name is recorded without using its character pointer. Each call adds one
            // entry, so an empty list means the item was not called, which differs from a call
            // with an empty name.
            given.push_back(name.IsEmpty() ? std::string() : std::string(static_cast<const char*>(name)));
        }
    };
    struct Case {
        const char* edited;
        const char* previous;
        bool withItem;
        std::vector<std::string> given;
    };
    // The last row has no item: UpdateItemName must accept a null item, give the name to nobody
    // and still empty the edited name.
    const Case cases[] = {{"Front", "Back", true, {"Front"}},
                          {"", "Back", true, {"Back"}},
                          {"Back", "Back", true, {"Back"}},
                          {"Front", "Back", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edited) + " / " + c.previous);
        CAppData doc;
        Item item;
        doc.SetRenameItem(c.withItem ? &item : nullptr);
        doc.SetEditedName(CGenString(c.edited));
        doc.SetPreviousName(CGenString(c.previous));
        doc.UpdateItemName();
        EXPECT_EQ(item.given, c.given);
        EXPECT_TRUE(doc.GetEditedName().IsEmpty());
    }
}

// Pictures are scaled to the nearer sides that are powers of two.
TEST_F(AppDataTest, ScaleImagesGivesEveryPicturePowerOfTwoSides)
{
    struct Case {
        int width, height, scaledWidth, scaledHeight;
    };
    // Each side goes up by itself to the next power of two: 20 becomes 32 and 9 becomes 16,
    // although 16 and 8 lie nearer. Sides that are powers already, such as 64 and 16, stay.
    const Case cases[] = {{30, 20, 32, 32}, {64, 16, 64, 16}, {100, 9, 128, 16}};
    CAppData doc;
    for (const Case& c : cases) {
        const std::string path =
            env.Path("p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg");
        // Three bytes a pixel, so the 30 by 20 picture takes 1800.
        std::vector<unsigned char> rgb(static_cast<size_t>(c.width * c.height * 3), 128);
        ASSERT_EQ(WriteJpegFile(path.c_str(), rgb.data(), c.width, c.height, 1, 90), 1);
        CGenString name(path.c_str());
        ASSERT_GT(doc.GetImageArray()->AddImage(name), 0);
    }
    EXPECT_EQ(doc.ScaleImages(), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Pictures are matched to cases by index, which holds because the document started without
        // pictures and they were added in the order of the cases.
        CImageFile* picture = doc.GetImageArray()->GetAt(static_cast<int>(i));
        ASSERT_NE(picture->GetData(), nullptr);
        EXPECT_EQ(picture->GetWidth(), cases[i].scaledWidth) << i;
        EXPECT_EQ(picture->GetHeight(), cases[i].scaledHeight) << i;
    }
}

namespace {

// The textures are made again at the next textured drawing when the document's pictures
// were read anew or a paste brought new ones; not after a paste that brought none.
TEST_F(AppDataTest, TexturesArePreparedAgainOnlyForPicturesReadAnewOrNew)
{
    std::vector<unsigned char> rgb(32 * 32 * 3, 90);
    for (const char* name : {"mine.jpg", "theirs.jpg"})
        ASSERT_EQ(WriteJpegFile(env.Path(name).c_str(), rgb.data(), 32, 32, 1, 90), 1);
    // The sample with the picture of that name on its first piece.
    auto textured = [&](CAppData& d, const char* name) {
        // An ASSERT in this lambda returns from the lambda alone. The failure is recorded, but the
        // calling test goes on.
        ASSERT_EQ(LoadSample(d), 1);
        CGenString path(env.Path(name).c_str());
        const int id = d.GetImageArray()->AddImage(path);
        ASSERT_GT(id, 0);
        // The piece gets both the picture and its id, and the two have to name the same entry of
        // the image array.
        d.GetElementArray()->GetAt(0)->SetImage(d.GetImageArray()->FindByName(path));
        d.GetElementArray()->GetAt(0)->SetImageId(id);
    };
    CPointType at(200, 0, 0);
    struct Case {
        const char* what;
        std::function<void(CAppData&)> change;
        int ready;
    };
    const Case cases[] = {
        {"read anew from its stream", [](CAppData& d) { ASSERT_NE(d.LoadStreamBytes(d.StreamBytes()), 0); },
         0},
        {"a paste bringing a picture new to it",
         [&](CAppData& d) {
             CAppData other;
             textured(other, "theirs.jpg");
             d.Paste(other, at);
         },
         0},
        {"a paste of pieces without pictures",
         [&](CAppData& d) {
             CAppData other;
             ASSERT_EQ(LoadSample(other), 1);
             d.Paste(other, at);
         },
         1},
        {"a paste of its own picture",
         [&](CAppData& d) {
             // The copy carries the same mine.jpg that d already holds, so the paste adds no
             // picture and the flag stays 1.
             CAppData copy(&d);
             d.Paste(copy, at);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAppData d;
        textured(d, "mine.jpg");
        // Set after the sample and its picture are in, so a 0 read below can come only from the
        // change under test.
        d.SetTexturesReady(1);
        c.change(d);
        EXPECT_EQ(d.GetTexturesReady(), c.ready);
    }
}

}  // namespace
