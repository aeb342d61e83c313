// The sample database's pictures: gaugen-db --sample writes one for each measure beside the
// database, each the figure with its own measure marked in red, read back by an outside PNG
// reader; the Measure Server shows the current measure's picture.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gaugen/db/SamplePictures.h"
#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"
#include "gaugen/tools/Pick.h"
#include "platform/image.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/SystemPython.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {
namespace {

namespace fs = std::filesystem;
using platform::db::Statement;
using testing::GaugenTest;

// Returns the tool's own exit code, or -1 when it did not end by exiting, for instance on a
// signal. std::system gives a wait status rather than the code: on Linux an exit with 1 comes back
// as 256, which WEXITSTATUS turns into 1. The arguments pass through the shell, so callers quote
// the paths in them.
int RunTool(const std::string& arguments)
{
    const int status = std::system((std::string(GAUGEN_DB_TOOL) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Box {
    int left, top, right, bottom;  // inclusive
};

// Each picture's size and the box of its red pixels as Python's own zlib reads the PNG
// (no imaging library): "file width height left top right bottom", one a line.
std::string RedBoxesByPython(const fs::path& folder)
{
    // The script walks the chunks (12 bytes of length, kind and checksum around each one's data),
    // joins and unpacks the image data and undoes each row's filter, which needs the row before
    // it. A pixel is red above 180 in red and below 80 in green and blue. A picture without red
    // prints -1 four times, which cannot match a mark: the smallest coordinate expected is 5, and
    // the comparison allows 4.
    return platform::testing::RunSystemPython(
        "import os, struct, sys, zlib\n"
        "def read(path):\n"
        "    b = open(path, 'rb').read(); assert b[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "    i = 8; idat = b''\n"
        "    while i < len(b):\n"
        "        n, = struct.unpack('>I', b[i:i + 4]); kind = b[i + 4:i + 8]; data = b[i + 8:i + 8 + n]\n"
        "        if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', data[:10])\n"
        "        if kind == b'IDAT': idat += data\n"
        "        i += 12 + n\n"
        "    assert depth == 8 and ctype in (2, 6)\n"
        "    bpp = 4 if ctype == 6 else 3; raw = zlib.decompress(idat); stride = w * bpp\n"
        "    rows = []; prev = bytearray(stride); p = 0\n"
        "    for y in range(h):\n"
        "        f = raw[p]; line = bytearray(raw[p + 1:p + 1 + stride]); p += 1 + stride\n"
        "        for x in range(stride):\n"
        "            a = line[x - bpp] if x >= bpp else 0; up = prev[x]; c = prev[x - bpp] if x >= bpp "
        "else 0\n"
        "            if f == 1: line[x] = (line[x] + a) & 255\n"
        "            elif f == 2: line[x] = (line[x] + up) & 255\n"
        "            elif f == 3: line[x] = (line[x] + (a + up) // 2) & 255\n"
        "            elif f == 4:\n"
        "                q = a + up - c; pa, pb, pc = abs(q - a), abs(q - up), abs(q - c)\n"
        "                line[x] = (line[x] + (a if pa <= pb and pa <= pc else up if pb <= pc else c)) & "
        "255\n"
        "        rows.append(line); prev = line\n"
        "    red = [(x, y) for y in range(h) for x in range(w)\n"
        "           if rows[y][x * bpp] > 180 and rows[y][x * bpp + 1] < 80 and rows[y][x * bpp + 2] < "
        "80]\n"
        "    xs = [x for x, _ in red] or [-1]; ys = [y for _, y in red] or [-1]\n"
        "    return w, h, min(xs), min(ys), max(xs), max(ys)\n"
        "for name in sorted(os.listdir(sys.argv[1])):\n"
        "    print(name, *read(os.path.join(sys.argv[1], name)))\n",
        folder.string());
}

// The pictures are checked in two ways: the platform's reader must give pixel for pixel what
// DrawSamplePicture draws, and Python must find the red where the figure has the measure. The
// second way catches a mistake that the platform's own writing and reading share.
TEST_F(GaugenTest, TheSampleGivesEachMeasureItsPictureWithTheMeasureMarked)
{
    ASSERT_EQ(RunTool("--sample '" + DbPath() + "'"), 0);
    const fs::path folder = fs::path(env.Path("")) / "measuredb-pictures";
    EXPECT_EQ(SamplePictureFolder(DbPath()), folder.string());
    // Where each measure's red line lies on the figure (the line's own points; its width and
    // end strokes reach a few pixels further).
    const std::map<std::string, Box> marks = {
        {"Bust", {30, 42, 66, 42}},
        {"Waist", {35, 58, 61, 58}},
        {"Hip", {31, 72, 65, 72}},
        {"Back length", {48, 28, 48, 58}},
        {"Front length", {40, 29, 44, 58}},
        {"Shoulder width", {30, 31, 66, 31}},
        {"Neck girth", {42, 25, 54, 25}},
        {"Arm length", {18, 30, 27, 78}},
        {"Upper arm girth", {22, 44, 33, 44}},
        {"Wrist girth", {17, 75, 28, 75}},
        {"Inside leg", {45, 82, 47, 122}},
        {"Height", {88, 5, 88, 124}},
    };
    auto look = Look();
    ASSERT_TRUE(look);
    Statement s = look->Prepare("SELECT MeasureId, MeasureName, ImageName, ImagePath FROM Measures "
                                "JOIN Images ON ImageId = MeasureImageId ORDER BY MeasureId;");
    // Keyed by file name, since that is what the Python lines start with; two measures sharing one
    // picture would leave the map an entry short.
    std::map<std::string, std::string> fileOf;
    while (s.Next() == Statement::Step::Row) {
        const int id = int(s.Int(0));
        const std::string name = s.Text(1), file = s.Text(2), path = s.Text(3);
        fileOf[file] = name;
        EXPECT_EQ(path, (folder / file).string()) << name;
        // The file holds what the drawing gives.
        const std::optional<platform::Bitmap> read = platform::LoadImageFile(path);
        ASSERT_TRUE(read.has_value()) << path;
        const platform::Bitmap drawn = DrawSamplePicture(id);
        EXPECT_EQ(read->width, drawn.width);
        EXPECT_EQ(read->pixels, drawn.pixels) << name;
    }
    // Also catches a measure with no picture, which the JOIN leaves out of the rows.
    ASSERT_EQ(fileOf.size(), marks.size());
    if (!fs::exists("/usr/bin/python3"))
        ORACLE_MISSING("python3 is needed to read the sample's pictures");
    std::istringstream lines(RedBoxesByPython(folder));
    int read = 0;
    for (std::string file; lines >> file;) {
        ASSERT_TRUE(fileOf.count(file)) << file << lines.str();
        const std::string& measure = fileOf[file];
        int w = 0, h = 0;
        Box red{};
        lines >> w >> h >> red.left >> red.top >> red.right >> red.bottom;
        EXPECT_EQ(w, kSamplePictureWidth) << file;
        EXPECT_EQ(h, kSamplePictureHeight) << file;
        const Box& m = marks.at(measure);
        // Four pixels of slack on each side: the Bust line lies at y 42, so the top and bottom of
        // its red may each be anywhere from 38 to 46.
        for (const auto& [got, want] : {std::pair{red.left, m.left}, std::pair{red.top, m.top},
                                        std::pair{red.right, m.right}, std::pair{red.bottom, m.bottom}})
            EXPECT_LE(std::abs(got - want), 4)
                << measure << ": red " << red.left << "," << red.top << " " << red.right << "," << red.bottom;
        ++read;
    }
    // Without this a script that printed nothing would pass, as the loop would never run.
    EXPECT_EQ(read, 12) << lines.str();
}

TEST_F(GaugenTest, ASampleWhosePicturesCannotBeWrittenIsNotMade)
{
    // A file stands where the picture folder goes.
    std::ofstream(env.Path("measuredb-pictures")) << "in the way";
    EXPECT_EQ(RunTool("--sample '" + DbPath() + "'"), 1);
    // The tool creates the database before it tries the pictures, so its failure path has to
    // remove the file again.
    EXPECT_FALSE(fs::exists(DbPath()));
    // The tool's clean-up deletes the picture path only when nothing stood there before the run,
    // so the blocking file must keep its text.
    std::ifstream in(env.Path("measuredb-pictures"));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "in the way");
}

// Joins the database fixture to the screen driver, for a test that reads the pixels the dialog
// paints. SetUp makes no database; the test makes its own with the tool.
class SamplePictureProgramTest : public testing::GaugenTest, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override { SetUpScreen(); }
    void TearDown() override
    {
        // The answers are checked while the screen is still up.
        CheckScreenAnswers();
        TearDownScreen();
    }
};

// The box of the red pixels inside a rectangle of a picture.
Box RedIn(const platform::Bitmap& b, const platform::Rect& r)
{
    // Starts inside out, so that the first red pixel sets all four sides; with no red pixel, right
    // stays below left.
    Box box{r.right, r.bottom, r.left - 1, r.top - 1};
    // The rectangle's right and bottom lie outside it, unlike the Box's, and it is cut to the
    // picture so that the index below stays within the pixels.
    for (int y = std::max(0, r.top); y < std::min(b.height, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.width, r.right); ++x) {
            const std::uint32_t p = b.pixels[std::size_t(y) * std::size_t(b.width) + std::size_t(x)];
            // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF0000 counts, while
            // white, 0xFFFFFF, does not because its green is 255.
            if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

TEST_F(SamplePictureProgramTest, TheMeasureServerShowsTheCurrentMeasuresPicture)
{
    ASSERT_EQ(RunTool("--sample '" + DbPath() + "'"), 0);
    Box bust{}, height{};
    platform::Rect frame;
    AnswerDialog([&](platform::Dialog& d) {
        frame = ControlRectIn(d, IDC_MEASURE_PICTURE);
        // The caller's measure is shown from the start; a click on another row shows its own.
        bust = RedIn(GrabOf(d), frame);
        ShotOf(d, "gaugen-sample-picture");
        testing::ClickCell(d, "Height", "40");
        // Lets the click's repaint happen first; a grab taken too early could still show the Bust
        // picture.
        Pump();
        height = RedIn(GrabOf(d), frame);
        testing::Press(d, platform::IDCANCEL);
    });
    const PickResult picked =
        RunPick({"--country", "1", "--pattern", "1", "--size-format", "1", "--measure", "1", DbPath()});
    // Status 1 is the cancelled dialog; 2 would mean that the arguments were refused and no dialog
    // opened.
    EXPECT_EQ(picked.status, 1) << picked.error;
    ASSERT_FALSE(frame.IsEmpty());
    // Bust: a level line across the figure's chest; Height: a line from head to floor.
    const int bustWide = bust.right - bust.left, bustHigh = bust.bottom - bust.top;
    const int heightWide = height.right - height.left, heightHigh = height.bottom - height.top;
    // Shapes are compared by proportion, which does not depend on the size the picture is drawn
    // at: Bust runs 36 points across at a single height, Height 119 points down at a single x.
    EXPECT_GT(bustWide, 3 * bustHigh)
        << bust.left << "," << bust.top << " " << bust.right << "," << bust.bottom;
    EXPECT_GT(heightHigh, 3 * heightWide)
        << height.left << "," << height.top << " " << height.right << "," << height.bottom;
    EXPECT_GT(heightHigh, frame.Height() / 2);
    EXPECT_LT(bust.bottom, frame.top + frame.Height() / 2) << "the bust line lies in the upper half";
}

}  // namespace
}  // namespace gaugen
