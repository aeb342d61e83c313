// Our export files as outside readers see them: ezdxf reads the DXF family and audits
// it (a DXF file with its unit and every layer in its table), Open CASCADE's IGES reader
// translates the IGES file into edges.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/TestEnv.h"
#include "plotter/tests/ExportFixture.h"

namespace {

using platform::testing::TestEnv;

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (::pclose(p) != 0)
            out += "\nexit status not 0";
    }
    return out;
}

// Prints the audit's error count and, per block and for the model space, the entity
// types with polyline vertex counts, in file order.
constexpr const char* kEzdxfScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors))
for e in auditor.errors: print("error", e.message)
def show(name, space):
    items = []
    for e in space:
        t = e.dxftype()
        if t == "POLYLINE": t += "%d%s" % (len(e.vertices), "c" if e.is_closed else "")
        if t == "TEXT": t += ":" + e.dxf.text
        if t == "INSERT": t += ":" + e.dxf.name
        items.append(t)
    print(name, " ".join(items))
for b in doc.blocks:
    if not b.name.startswith("*"): show("block " + b.name, b)
show("model", doc.modelspace())
tabled = set(l.dxf.name for l in doc.layers)
used = set(e.dxf.layer for b in doc.blocks for e in b) | set(e.dxf.layer for e in doc.modelspace())
print("untabled", " ".join(sorted(used - tabled)) or "-")
print("units", doc.header.get("$INSUNITS", "-"))
)";

class ExportPeerTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-export-peer"};
    std::string Ezdxf(const std::string& file)
    {
        env.Write("read.py", kEzdxfScript);
        return RunCommand("/usr/bin/python3 '" + env.Path("read.py") + "' '" + file + "' 2>&1");
    }
};

TEST_F(ExportPeerTest, EzdxfReadsTheDxfFamilyWithACleanAudit)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null"), 0)
        << "python3-ezdxf is not installed";
    const std::string piece1 = "POLYLINE7c LINE CIRCLE TEXT:FRONT",
                      piece2 = "POLYLINE5c LINE CIRCLE TEXT:BACK";
    struct Case {
        int format;
        bool blocks;
        std::string notch;
    };
    const Case cases[] = {{EXPORT_DXF, false, ""},
                          {EXPORT_DXF, true, ""},
                          {EXPORT_AAMA, true, " POINT"},
                          {EXPORT_ASTM, true, " POINT ATTDEF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ExportFormatName(c.format) + (c.blocks ? " blocks" : ""));
        env.Write("velmora.ini", std::string("[Export]\nUseDXFBlocks=") + (c.blocks ? "1" : "0") + "\n");
        const std::string file = env.Path("pattern.dxf");
        ExportBlock* job = export_fixture::Open(file, c.format);
        ASSERT_NE(job, nullptr);
        export_fixture::WritePieces(job);
        ASSERT_EQ(export_end(job), 1);
        const std::string report = Ezdxf(file);
        EXPECT_NE(report.find("errors 0\n"), std::string::npos) << report;
        // A DXF file declares its unit (millimetres) and every layer its entities name; the
        // exchange drawings carry their unit as a text of their own.
        if (c.format == EXPORT_DXF) {
            EXPECT_NE(report.find("units 4\n"), std::string::npos) << report;
            EXPECT_NE(report.find("untabled -\n"), std::string::npos) << report;
        }
        if (c.blocks) {
            EXPECT_NE(report.find("block 1 " + piece1 + c.notch + "\n"), std::string::npos) << report;
            EXPECT_NE(report.find("block 2 " + piece2 + c.notch + "\n"), std::string::npos) << report;
            EXPECT_NE(report.find("model INSERT:1 INSERT:2\n"), std::string::npos) << report;
        } else {
            EXPECT_NE(report.find("model " + piece1 + " " + piece2 + "\n"), std::string::npos) << report;
        }
    }
}

TEST_F(ExportPeerTest, OpenCascadeTranslatesTheIgesFile)
{
    ASSERT_EQ(std::system("command -v occt-draw >/dev/null"), 0) << "occt-draw is not installed";
    const std::string file = env.Path("pattern.igs");
    ExportBlock* job = export_fixture::Open(file, EXPORT_IGES);
    ASSERT_NE(job, nullptr);
    export_fixture::WritePieces(job);
    ASSERT_EQ(export_end(job), 1);

    // The Draw harness loads its plug-ins by their unversioned library names, which
    // only the development packages install: links to the run-time libraries stand in.
    const std::string libs = env.Path("occt-libs");
    RunCommand("mkdir -p '" + libs + "' && for f in /usr/lib/*/libTK*.so.7; do ln -sf \"$f\" '" + libs +
               "'/$(basename \"$f\" .7); done");
    env.Write("read.tcl", "pload MODELING DATAEXCHANGE\nigesread " + file +
                              " shape *\nputs [nbshapes shape]\nputs [tpstat c]\n"
                              "puts \"box [bounding shape]\"\nexit\n");
    const std::string report =
        RunCommand("LD_LIBRARY_PATH='" + libs + "' occt-draw -b -f '" + env.Path("read.tcl") + "' 2>&1");
    // Boundaries of seven and five edges, two internal lines and two drill circles.
    EXPECT_NE(report.find(" EDGE      : 16\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" WIRE      : 2\n"), std::string::npos) << report;
    // No failed entity. The reader turns the clockwise arc of the bite round (a
    // warning): an arc entity always runs counterclockwise, so in a composite curve a
    // clockwise member stands reversed.
    EXPECT_NE(report.find("TRANSFER READ CHECK"), std::string::npos) << report;
    EXPECT_EQ(report.find("\tF:"), std::string::npos) << report;
    EXPECT_NE(report.find("Nb Total:1 "), std::string::npos) << report;
    EXPECT_NE(report.find("CompositeCurve   : 3D curve of rank 5 was reversed"), std::string::npos) << report;
    // Millimetres: the pattern spans 0 to 28 cm across and 0 to 6 cm up.
    const size_t at = report.find("box ");
    ASSERT_NE(at, std::string::npos) << report;
    double box[6] = {};
    ASSERT_EQ(std::sscanf(report.c_str() + at, "box %lf %lf %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                          &box[3], &box[4], &box[5]),
              6)
        << report;
    EXPECT_NEAR(box[0], 0.0, 0.01);
    EXPECT_NEAR(box[1], 0.0, 0.01);
    EXPECT_NEAR(box[3], 280.0, 0.01);
    EXPECT_NEAR(box[4], 60.0, 0.01);
}

}  // namespace
