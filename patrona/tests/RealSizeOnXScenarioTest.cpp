// View > Real size on an X display of a known resolution: the test runs itself under
// xvfb-run with the screen at 100 and at 150 pixels per inch, and there the Collar,
// brought to real size around its middle, shows a centimetre of the design on a centimetre
// of the screen: by the board's mapping and by the drawn outline's pixels.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/process.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/Xvfb.h"

namespace {

constexpr const char* DpiVariable = "VELMORA_REAL_SIZE_DPI";
constexpr const char* ThisTest = "ProgramScenarioRealSizeOnX.ACentimetreIsACentimetreOfTheScreen";

bool InPath(const std::string& program)
{
    return platform::RunAndWait({"sh", "-c", "command -v " + program + " > /dev/null"}) == 0;
}

class ProgramScenarioRealSizeOnX : public ProgramScreenTest {
protected:
    // The pixels of one column that are not the board's own colour (the one most pixels
    // have), between rows from and to.
    static std::vector<int> InkedRows(const platform::Bitmap& board, int x, int from, int to)
    {
        std::map<uint32_t, int> counts;
        for (uint32_t p : board.pixels)
            ++counts[p & 0xFFFFFFu];
        uint32_t ground = 0;
        int most = 0;
        for (auto [colour, n] : counts)
            if (n > most)
                most = n, ground = colour;
        std::vector<int> rows;
        for (int y = std::max(0, from); y <= std::min(board.height - 1, to); ++y)
            if ((board.pixels[size_t(y) * size_t(board.width) + size_t(x)] & 0xFFFFFFu) != ground)
                rows.push_back(y);
        return rows;
    }
};

TEST_F(ProgramScenarioRealSizeOnX, ACentimetreIsACentimetreOfTheScreen)
{
    const char* dpiText = std::getenv(DpiVariable);
    if (!dpiText) {
        if (!InPath("xvfb-run"))
            ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): real size is not tried on X");
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        for (int dpi : {100, 150}) {
            const int status = platform::RunAndWait(platform::testing::UnderXvfb(
                {"env", "QT_QPA_PLATFORM=xcb", std::string(DpiVariable) + "=" + std::to_string(dpi), self,
                 std::string("--gtest_filter=") + ThisTest},
                "-screen 0 1600x1200x24 -dpi " + std::to_string(dpi)));
            EXPECT_EQ(status, 0) << "real size on a screen of " << dpi << " pixels per inch";
        }
        return;
    }
    // On the X display of the resolution asked for.
    const double perCm = std::atoi(dpiText) / 2.54;
    ASSERT_GT(perCm, 0.0);
    Start(SamplePath());
    ClickCell(3);
    Celement* collar = GetCurrentPiece();
    ASSERT_NE(collar, nullptr);
    ASSERT_EQ(collar->GetName(), "Collar");
    // Its contour points' box: 6 cm high.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < collar->GetPointCount(); ++i) {
        const Cpoint_type p = PositionAt(*collar->GetPointAt(i), Design().BaseSizeIndex);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    ASSERT_NEAR(y1 - y0, 6.0, 1e-6);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // View > Real size, then a click on the Collar's middle.
    ASSERT_TRUE(Choose({"View", "Real size"}));
    ClickBoard(BoardPoint(cx, cy));
    Pump();
    const CViewTransform& view = BoardViewState().ViewTransform;
    EXPECT_NEAR(view.WorldToDeviceX(cx + 5.0) - view.WorldToDeviceX(cx - 5.0), 10.0 * perCm,
                0.01 * 10.0 * perCm);
    EXPECT_NEAR(view.WorldToDeviceY(cy - 5.0) - view.WorldToDeviceY(cy + 5.0), 10.0 * perCm,
                0.01 * 10.0 * perCm);
    // The outline's top and bottom edges on the screen, down the Collar's middle: the
    // first ink beyond a centimetre above and below it (the grain line runs through the
    // middle, the current piece's frame lies outside).
    const platform::Bitmap board = GrabBoard();
    ASSERT_FALSE(board.IsNull());
    const platform::Point middle = BoardPoint(cx, cy);
    ASSERT_TRUE(middle.x > 0 && middle.x < board.width && middle.y > 0 && middle.y < board.height);
    const int clear = int(perCm), reach = int(4.0 * perCm);
    const std::vector<int> above = InkedRows(board, middle.x, middle.y - reach, middle.y - clear);
    const std::vector<int> below = InkedRows(board, middle.x, middle.y + clear, middle.y + reach);
    ASSERT_FALSE(above.empty());
    ASSERT_FALSE(below.empty());
    EXPECT_NEAR(below.front() - above.back(), 6.0 * perCm, 0.01 * 6.0 * perCm + 1.0)
        << "the Collar's 6 cm on a screen of " << dpiText << " pixels per inch";
}

}  // namespace
