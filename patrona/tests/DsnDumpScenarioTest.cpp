// A pattern maker looks into the design they are working on with dsn-dump while Patrona
// holds it open: the dump reads it as it stands, without a question, and lists the dart
// just made with the piece's other internals.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioDsnDump : public ProgramScreenTest {
protected:
    // The dump beside the tests, its standard output and error, and its status.
    static std::string Dump(const std::string& path, int& status)
    {
        const std::string tool =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dsn-dump").string();
        std::string out;
        status = -1;
        if (FILE* p = ::popen(("'" + tool + "' '" + path + "' 2>&1 </dev/null").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            const int raw = ::pclose(p);
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        return out;
    }
};

TEST_F(ProgramScenarioDsnDump, TheDumpReadsTheOpenDesignUnaskedAndListsItsDarts)
{
    const std::string design = SamplePath();
    Start(design);
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    PieceSnapSettings().SnapToContoursLines = 1;
    // A dart in the front's left edge from (0, 12) to (0, 18), its point 10 into the piece.
    AddDartWithTool(0, 12, 0, 18, 10, 15, 10.0);
    ASSERT_TRUE(Choose({"File", "Save"}));

    int status = -1;
    const std::string out = Dump(design, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("read-only"), std::string::npos) << out;
    EXPECT_EQ(out.find("in use"), std::string::npos) << out;
    const size_t front = out.find("Piece 1: \"Front\"");
    ASSERT_NE(front, std::string::npos) << out;
    const std::string line = out.substr(front, out.find('\n', front) - front);
    EXPECT_NE(line.find(", 1 darts, 3 internal elements"), std::string::npos) << line;
    const size_t dart = out.find("  dart from point ", front);
    ASSERT_NE(dart, std::string::npos) << out;
    EXPECT_LT(dart, out.find("Piece 2:")) << "the dart is the front's";
    const std::string dartLine = out.substr(dart, out.find('\n', dart) - dart);
    // Its point in every size, as the program holds it.
    const Celement& piece = *PieceNamed("Front");
    const Cmatper* made = nullptr;
    int start = -1;
    for (int k = 0; k < piece.GetPointCount(); ++k)
        for (const CAttachedObject* o = piece.GetPointAt(k)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsDart()) {
                made = static_cast<const Cmatper*>(o);
                start = k;
            }
    ASSERT_NE(made, nullptr);
    std::string tips;
    for (int q = 0; q < Design().SizeCount; ++q) {
        double x = 0.0, y = 0.0;
        made->GetPosition(x, y, q, 0);
        char text[64];
        std::snprintf(text, sizeof text, " (%.3f, %.3f)", x, y);
        tips += text;
    }
    EXPECT_EQ(dartLine, "  dart from point " + std::to_string(start + 1) + " to point " +
                            std::to_string(start + 1 + made->GetPointOffset()) + ", drill mode " +
                            std::to_string(made->GetDrillMode()) + ", point:" + tips);
    EXPECT_NEAR(made->GetX(), 10.0, 0.1);

    // Patrona still holds the file: it saves over it after the dump.
    EXPECT_TRUE(Choose({"File", "Save"}));
}

}  // namespace
