#include "platform/metafile.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <filesystem>

#include "platform/clipboard.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/EmfReader.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Oracle.h"

using namespace platform;
using namespace platform::testing;

namespace {

// A line and a text in hundredths of a millimetre, as the design report draws them.
std::vector<uint8_t> TinyPicture()
{
    auto picture = EnhancedMetafile::Create({0, 0, 1001, 501}, std::u16string(u"Pic\0a.emf\0\0", 12));
    EXPECT_TRUE(picture);
    const uint32_t pen = picture->CreatePen(kEmfPenSolid, 1, RGB(0, 0, 0));
    const uint32_t brush = picture->CreateSolidBrush(RGB(255, 255, 255));
    picture->SelectObject(pen);
    picture->SelectObject(brush);
    picture->SetBkMode(kEmfTransparent);
    picture->SetBkColor(RGB(255, 255, 255));
    picture->SetTextColor(RGB(0, 0, 0));
    picture->SetMapMode(kEmfMapHiMetric);
    picture->MoveTo(0, -500);
    picture->LineTo(1000, -500);
    picture->TextOut(10, -20, "\xC3\xA9");  // é
    return picture->Close();
}

// The picture above field by field from the format's record tables.
Bytes TinyPictureFixture()
{
    const Bytes description = Cat({U16('P'), U16('i'), U16('c'), U16(0), U16('a'), U16('.'), U16('e'),
                                   U16('m'), U16('f'), U16(0), U16(0), U16(0)});
    const Bytes header = Cat({U32(1),          U32(132),  // EMR_HEADER, 108 + description
                              I32(0),          I32(1),       I32(38),    I32(19),   // bounds in pixels
                              I32(0),          I32(0),       I32(1001),  I32(501),  // frame in 0.01 mm
                              U32(0x464D4520), U32(0x10000), U32(392),              // " EMF", version, bytes
                              U32(13),         U16(3),       U16(0),  // records, handles, reserved
                              U32(12),         U32(108),     U32(0),  // description, palette
                              U32(1920),       U32(1080),    U32(508),   U32(286),  // reference pixels and mm
                              U32(0),          U32(0),       U32(0),                // pixel format, OpenGL
                              U32(508000),     U32(285750),  description});         // micrometres
    const Bytes text =
        Cat({U32(84),   U32(84),                               // EMR_EXTTEXTOUTW
             I32(0),    I32(0),   I32(-1),  I32(-1),           // bounds (ignored)
             U32(1),    F32(1.0), F32(1.0),                    // compatible mode, scales
             I32(10),   I32(-20), U32(1),   U32(76), U32(0),   // reference, chars, string, options
             I32(0),    I32(0),   I32(-1),  I32(-1), U32(80),  // rectangle, dx
             U16(0xE9), U16(0),   U32(212)});                  // é padded, its advance
    return Cat({header, Cat({U32(38), U32(28), U32(1), U32(0), U32(1), U32(0), U32(0)}),  // EMR_CREATEPEN
                Cat({U32(39), U32(24), U32(2), U32(0), U32(0xFFFFFF), U32(0)}),    // EMR_CREATEBRUSHINDIRECT
                Cat({U32(37), U32(12), U32(1)}), Cat({U32(37), U32(12), U32(2)}),  // EMR_SELECTOBJECT
                Cat({U32(18), U32(12), U32(1)}),                            // EMR_SETBKMODE transparent
                Cat({U32(25), U32(12), U32(0xFFFFFF)}),                     // EMR_SETBKCOLOR
                Cat({U32(24), U32(12), U32(0)}),                            // EMR_SETTEXTCOLOR
                Cat({U32(17), U32(12), U32(3)}),                            // EMR_SETMAPMODE
                Cat({U32(27), U32(16), I32(0), I32(-500)}),                 // EMR_MOVETOEX
                Cat({U32(54), U32(16), I32(1000), I32(-500)}),              // EMR_LINETO
                text, Cat({U32(14), U32(20), U32(0), U32(16), U32(20)})});  // EMR_EOF
}

TEST(MetafileTest, TinyPictureIsByteExact)
{
    const Bytes bytes = TinyPicture();
    const Bytes expected = TinyPictureFixture();
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(MetafileTest, ReaderWalksTheRecordsAndTheHeaderAddsUp)
{
    const Bytes bytes = TinyPicture();
    const EmfPicture p = ReadEmf(bytes);
    ASSERT_EQ(p.fault, "");
    EXPECT_EQ(p.recordCount, 13u);
    EXPECT_EQ(p.handles, 3);
    EXPECT_EQ(p.description, std::u16string(u"Pic\0a.emf\0\0", 12));
    size_t sum = 0;
    for (const EmfRecord& r : p.records)
        sum += r.size;
    EXPECT_EQ(sum, bytes.size());
    ASSERT_EQ(p.records[11].type, kEmrExtTextOutW);
    EXPECT_EQ(EmfPicture::Text(bytes, p.records[11]), u"\u00E9");
}

// Texts of every length keep records aligned; surrogate pairs and stray bytes are read
// as characters, never dropped or crashed on.
// Another program's reader (libUEMF's emf2svg, where installed) draws the line 10 mm long,
// 5 mm below the top, and the text at its place, 96 pixels to the inch.
TEST(MetafileTest, APeerReaderDrawsTheLineAndTheText)
{
    const char* const converter = "/usr/bin/emf2svg-conv";
    if (!std::filesystem::exists(converter))
        ORACLE_MISSING("emf2svg-conv is not installed");
    TempFolder folder;
    const std::string in = (folder.Path() / "tiny.emf").string(), out = (folder.Path() / "tiny.svg").string();
    ASSERT_TRUE(SaveMetafile(in, TinyPicture()));
    ASSERT_EQ(std::system((std::string(converter) + " -i '" + in + "' -o '" + out + "'").c_str()), 0);
    const Bytes svg = ReadAll(out);
    const std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find(R"(d="M 0.0000,18.8976 L 37.7953,18.8976 ")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(x="0.3780" y="0.7559")"), std::string::npos) << text;
    EXPECT_NE(text.find("<![CDATA[\xC3\xA9]]>"), std::string::npos) << text;
}

TEST(MetafileTest, TextsOfEveryLengthAndEncoding)
{
    struct Case {
        const char* text;
        std::u16string units;
    };
    const Case cases[] = {
        {"", u""},
        {"AB", u"AB"},
        {"ABC", u"ABC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // outside the basic plane: two units
        {"A\x80"
         "B",
         u"A\u20ACB"},                            // no UTF-8: Windows-1252
        {"\xC3", u"\u00C3"},                      // cut short
        {"\xE0\x80\x80", u"\u00E0\u20AC\u20AC"},  // an overlong form is no character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto picture = EnhancedMetafile::Create({0, 0, 10, 10}, {});
        ASSERT_TRUE(picture);
        picture->TextOut(1, 2, c.text);
        const Bytes bytes = picture->Close();
        const EmfPicture p = ReadEmf(bytes);
        ASSERT_EQ(p.fault, "");
        ASSERT_EQ(p.records.size(), 3u);
        EXPECT_EQ(EmfPicture::Text(bytes, p.records[1]), c.units);
        EXPECT_EQ(p.records[1].words[16], 76 + ((2 * c.units.size() + 3) & ~size_t(3)));
        EXPECT_TRUE(p.description.empty());
        EXPECT_EQ(p.records[0].words[14], 0u);  // no description offset
    }
}

TEST(MetafileTest, UpsideDownFrameIsRefusedAndNothingDrawnHasNoBounds)
{
    EXPECT_FALSE(EnhancedMetafile::Create({10, 0, 9, 5}, {}));
    EXPECT_FALSE(EnhancedMetafile::Create({0, 5, 10, 4}, {}));
    auto empty = EnhancedMetafile::Create({0, 0, 0, 0}, {});
    ASSERT_TRUE(empty);
    const EmfPicture p = ReadEmf(empty->Close());
    ASSERT_EQ(p.fault, "");
    EXPECT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.bounds[2], -1);
    EXPECT_EQ(p.bounds[3], -1);
}

// The picture file is saved whole or not at all; the clipboard gets it under its format.
TEST(MetafileTest, SavedAtomicallyAndPutOnTheClipboard)
{
    TempFolder folder;
    const std::string path = (folder.Path() / "pic.emf").string();
    const Bytes bytes = TinyPicture();
    ASSERT_TRUE(SaveMetafile(path, bytes));
    EXPECT_EQ(ReadAll(path), bytes);
    // A disk that fills up mid-save leaves the good picture as it was, and nothing else.
    Bytes larger = bytes;
    larger.resize(4096, 0);
    {
        FileSizeLimit full(1000);
        EXPECT_FALSE(SaveMetafile(path, larger));
    }
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"pic.emf"});
    EXPECT_FALSE(SaveMetafile((folder.Path() / "missing" / "pic.emf").string(), bytes));

    SetClipboardBackend(nullptr);
    SetClipboardText("old");
    ASSERT_TRUE(PutMetafileOnClipboard(bytes));
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_EQ(GetClipboardData(kClipboardMetafileFormat), bytes);
    EXPECT_EQ(ClipboardMimeType(kClipboardMetafileFormat), "image/emf");
}

// On the system clipboard the picture travels as image/emf, in place of what was there.
TEST(MetafileTest, TheSystemClipboardCarriesThePictureAsImageEmf)
{
    TestEnv env;
    InstallQtOffscreen();
    const Bytes bytes = TinyPicture();
    SetClipboardText("old");
    ASSERT_TRUE(PutMetafileOnClipboard(bytes));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasText());
    const QByteArray payload = data->data("image/emf");
    EXPECT_EQ(Bytes(payload.begin(), payload.end()), bytes);
}

}  // namespace
