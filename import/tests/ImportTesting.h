#pragma once
// What the import tests share: DXF drawings written inline, a run of switch_read in a test
// folder, and a reader of the design stream the import writes (the records it uses only).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "platform/testing/TestEnv.h"

namespace importtest {

// A context with its store, the settings as a run in the file's units has them by default.
class StoreTest : public ::testing::Test {
protected:
    // The stages read the import settings: from the test's own folder, never the user's.
    platform::testing::TestEnv settingsHome{"import-store"};
    ImportContext ctx;
    ImportStore store;
    void SetUp() override
    {
        ctx.store = &store;
        ctx.tolerance = 0.05;
        ctx.minCircleRadius = 0.2;
        ctx.bulge = 0.02;
        ctx.textSize = 0.5;
        ctx.minElemArea = 0.01;
        store.format = ImportFormatDxf;
    }
    // A primitive of the kind at (x1, y1), put at the end of the store's list.
    ImportPrimitive& Put(int kind, double x1, double y1)
    {
        auto p = std::make_unique<ImportPrimitive>();
        p->kind = kind;
        p->x1 = x1;
        p->y1 = y1;
        store.primitives.push_back(std::move(p));
        return *store.primitives.back();
    }
};

// A DXF line entity from (x1, y1) to (x2, y2) on the layer.
inline void PutDxfLine(std::ostream& out, double x1, double y1, double x2, double y2, const char* layer)
{
    out << "0\nLINE\n8\n"
        << layer << "\n10\n"
        << x1 << "\n20\n"
        << y1 << "\n11\n"
        << x2 << "\n21\n"
        << y2 << "\n";
}

// A DXF drawing, entity by entity.
class Dxf {
public:
    Dxf& Line(double x1, double y1, double x2, double y2, const char* layer = "0")
    {
        PutDxfLine(m_e, x1, y1, x2, y2, layer);
        return *this;
    }
    // A rectangle of four lines, in the order and direction given by `order`.
    Dxf& LineRect(double x0, double y0, double x1, double y1, bool shuffled = false)
    {
        if (!shuffled)
            return Line(x0, y0, x1, y0).Line(x1, y0, x1, y1).Line(x1, y1, x0, y1).Line(x0, y1, x0, y0);
        return Line(x1, y1, x0, y1).Line(x0, y0, x1, y0).Line(x0, y0, x0, y1).Line(x1, y1, x1, y0);
    }
    Dxf& LwRect(double x0, double y0, double x1, double y1, const char* layer = "0")
    {
        m_e << "0\nLWPOLYLINE\n8\n" << layer << "\n90\n4\n70\n1\n";
        m_e << "10\n" << x0 << "\n20\n" << y0 << "\n10\n" << x1 << "\n20\n" << y0 << "\n";
        m_e << "10\n" << x1 << "\n20\n" << y1 << "\n10\n" << x0 << "\n20\n" << y1 << "\n";
        return *this;
    }
    // A closed lightweight polyline through the corners.
    Dxf& LwPolygon(const std::vector<std::pair<double, double>>& corners, const char* layer = "0")
    {
        m_e << "0\nLWPOLYLINE\n8\n" << layer << "\n90\n" << corners.size() << "\n70\n1\n";
        for (const auto& [x, y] : corners)
            m_e << "10\n" << x << "\n20\n" << y << "\n";
        return *this;
    }
    Dxf& Arc(double cx, double cy, double r, double a1, double a2)
    {
        m_e << "0\nARC\n8\n0\n10\n"
            << cx << "\n20\n"
            << cy << "\n40\n"
            << r << "\n50\n"
            << a1 << "\n51\n"
            << a2 << "\n";
        return *this;
    }
    Dxf& Circle(double cx, double cy, double r)
    {
        m_e << "0\nCIRCLE\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n40\n" << r << "\n";
        return *this;
    }
    Dxf& Point(double x, double y)
    {
        m_e << "0\nPOINT\n8\n0\n10\n" << x << "\n20\n" << y << "\n";
        return *this;
    }
    Dxf& Text(double x, double y, const char* text)
    {
        m_e << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n40\n1\n1\n" << text << "\n";
        return *this;
    }
    std::string Str() const
    {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
               m_e.str() + "0\nENDSEC\n0\nEOF\n";
    }

private:
    std::ostringstream m_e;
};

// The drawing of the end-to-end tests: a sheet frame of four lines round two pieces, the
// second with a rectangular hole.
inline Dxf TwoPiecesInAFrame()
{
    Dxf d;
    d.LineRect(0, 0, 100, 60);
    d.LwRect(10, 10, 40, 50);
    d.LineRect(50, 10, 90, 50, true);
    d.LwRect(60, 20, 80, 40);
    return d;
}

// One piece as the import wrote it.
struct StreamPiece {
    std::string name, pieceCode, annotation, material;
    int sizeIndex = -100;
    int elementCount = -1;  // the count of the inner section (tag 12)
    int quantity = 0;
    std::vector<std::pair<double, double>> points;
    std::vector<int> gradePoint;  // per point: tag 5 seen
    std::vector<int> curvePoint;  // per point: tag 3 seen
    std::vector<double> radius;   // per point: tag 2, 0 without
    struct Element {
        int type = 0, code = -1, layer = 0, closed = 0;
        double first[2] = {0, 0}, second[2] = {0, 0}, size = 0, diameter = 0, width = 0, length = 0;
        std::string text;
        std::vector<std::pair<double, double>> points;
        std::vector<double> radius;
        std::vector<int> flags;
        std::vector<Element> features;  // the sub-records after '%'
    };
    std::vector<Element> elements;
};

struct Stream {
    bool ok = false;  // the bytes follow the records the import writes, up to the end tag
    std::vector<std::string> sizeNames;
    std::vector<std::string> styleNames;  // the style records, in stream order
    int baseSize = -1;                    // the last base size record
    bool frame = false;
    float frameBox[8] = {};
    std::vector<StreamPiece> pieces;
};

// The byte reading of the design stream the tests decode: tags, Ints, Reals and Texts, with
// a mark for reading past the end.
class StreamCursor {
public:
    explicit StreamCursor(const std::string& bytes) : b(bytes) {}

protected:
    const std::string& b;
    size_t at = 0;
    bool bad = false;
    int Byte()
    {
        if (at >= b.size()) {
            bad = true;
            return -1;
        }
        return static_cast<unsigned char>(b[at++]);
    }
    int Int()
    {
        const int lo = Byte(), hi = Byte();
        return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    float Real()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(Byte()) << (8 * i);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string Text()
    {
        std::string t;
        for (int c = Byte(); c > 0; c = Byte())
            t.push_back(static_cast<char>(c));
        return t;
    }
    // A rule link record: its rule name ("" for the empty record).
    std::string RuleLink()
    {
        if (Int() == 0)
            return {};
        for (int i = 0; i < 7; ++i)
            Byte();
        return Text();
    }
};

class StreamReader : public StreamCursor {
public:
    using StreamCursor::StreamCursor;
    Stream Read()
    {
        Stream s;
        for (;;) {
            if (at >= b.size())
                return s;
            const int tag = Byte();
            if (tag == 0) {
                s.ok = at == b.size();
                return s;
            }
            if (tag == 3) {
                s.sizeNames.push_back(Text());
            } else if (tag == 1) {
                s.styleNames.push_back(Text());
            } else if (tag == 5) {
                s.baseSize = Int();
            } else if (tag == 'c') {
                s.frame = true;
                for (float& f : s.frameBox)
                    f = Real();
            } else if (tag == 4) {
                StreamPiece p;
                if (!Piece(p))
                    return s;
                s.pieces.push_back(p);
            } else {
                return s;
            }
            if (bad)
                return s;
        }
    }

    // One element record after its tag 13, through its tag 0.
    bool Element(StreamPiece::Element& e)
    {
        for (int t = Byte(); t != 0; t = Byte()) {
            if (bad)
                return false;
            switch (t) {
            case 1:
                e.type = Int();
                if (e.type == 9 || e.type == 74) {
                    const int n = Int();
                    e.closed = Int();
                    for (int i = 0; i < n && !bad; ++i) {
                        const float x = Real(), y = Real();
                        e.flags.push_back(Int());
                        e.radius.push_back(Real());
                        e.points.emplace_back(x, y);
                        if (e.type == 74) {
                            if (Byte() != 'K')
                                return false;
                            RuleLink();
                        }
                    }
                }
                break;
            case 2:
            case 3: {
                double* at = t == 2 ? e.first : e.second;
                at[0] = Real();
                at[1] = Real();
                break;
            }
            case 4: e.text = Text(); break;
            case 7: e.width = Real(); break;
            case 8: e.size = Real(); break;
            case 10: e.length = Real(); break;
            case 20: e.diameter = Real(); break;
            case 6: e.code = Int(); break;
            case 15: e.layer = Int(); break;
            case 'K':
            case 'L': RuleLink(); break;
            case '%':
                for (int u = Byte(); u != 0; u = Byte()) {
                    StreamPiece::Element f;
                    if (u != 13 || bad || !Element(f))
                        return false;
                    e.features.push_back(f);
                }
                break;
            default: return false;
            }
        }
        return !bad;
    }
    bool Piece(StreamPiece& p)
    {
        for (;;) {
            const int tag = Byte();
            if (bad)
                return false;
            switch (tag) {
            case 0: return true;
            case 'o': Real(); break;
            case 1:
            case 8:
            case '<':
            case 'F':
            case 'R':
            case 23:
            case '>': Int(); break;
            case 12: p.elementCount = Int(); break;
            case 4: p.quantity = Int(); break;
            case 3: p.sizeIndex = Int(); break;
            case 'D': Text(); break;
            case 'B': p.material = Text(); break;
            case 26: p.pieceCode = Text(); break;
            case 25: p.annotation = Text(); break;
            case 2: p.name = Text(); break;
            case 'A':
                for (int i = 0; i < 4; ++i)
                    Real();
                break;
            case 10: {
                double x = 0, y = 0, r = 0;
                int grade = 0, curve = 0;
                for (int t = Byte(); t != 0; t = Byte()) {
                    if (bad)
                        return false;
                    if (t == 1) {
                        x = Real();
                        y = Real();
                    } else if (t == 2) {
                        r = Real();
                    } else if (t == 5) {
                        grade = 1;
                    } else if (t == 'x') {
                        RuleLink();
                    } else if (t == 3) {
                        curve = 1;
                    } else {
                        return false;
                    }
                }
                p.points.emplace_back(x, y);
                p.radius.push_back(r);
                p.gradePoint.push_back(grade);
                p.curvePoint.push_back(curve);
                break;
            }
            case 13: {
                StreamPiece::Element e;
                if (!Element(e))
                    return false;
                p.elements.push_back(e);
                break;
            }
            default: return false;
            }
        }
    }
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A graded exchange drawing as exchange programs write it, made with ezdxf in the folder of
// `path`: one block per piece and size (a closed boundary on layer 1, its dense validation
// curve on 84, an internal line on 8, a cut-out on 11, the piece's name and size texts),
// the sample size M's blocks also carrying turn and curve points, notches and "# n" rule
// numbers; the file-wide texts in the entities, `units` among them when not empty.
// `extra` is Python run before saving (msp and doc at hand). False when ezdxf is absent.
inline bool MakeExchangeDrawing(const std::string& path, const std::string& units = "METRIC",
                                const std::string& extra = "")
{
    const std::string script = path + ".py";
    std::ofstream(script)
        << "import sys, ezdxf\n"
           "doc = ezdxf.new('R12')\n"
           "for name in ['1','2','3','4','6','8','11','84','85']:\n"
           "    doc.layers.add(name)\n"
           "msp = doc.modelspace()\n"
           "for p, (w0, h0) in enumerate([(200, 300), (150, 250), (120, 180)]):\n"
           "    for s, size in enumerate(['S', 'M', 'L']):\n"
           "        w, h = w0 + 10 * (s - 1), h0 + 10 * (s - 1)\n"
           "        b = doc.blocks.new(name='P%d_%s' % (p, size))\n"
           "        pts = [(0, 0), (w, 0), (w, h), (w / 2, h + 20), (0, h)]\n"
           "        b.add_polyline2d(pts, close=True, dxfattribs={'layer': '1'})\n"
           "        b.add_polyline2d(pts + [pts[0]], dxfattribs={'layer': '84'})\n"
           "        b.add_line((w / 2, 20), (w / 2, h - 20), dxfattribs={'layer': '8'})\n"
           "        b.add_polyline2d([(20, 20), (40, 20), (40, 40), (20, 40)], close=True,\n"
           "                         dxfattribs={'layer': '11'})\n"
           "        b.add_text('Piece Name: P%d' % p, dxfattribs={'layer': '1', 'insert': (30, 60)})\n"
           "        b.add_text('Size: ' + size, dxfattribs={'layer': '1', 'insert': (30, 70)})\n"
           "        if size == 'M':\n"
           "            for k, q in enumerate(pts):\n"
           "                b.add_point(q, dxfattribs={'layer': '3' if k == 3 else '2'})\n"
           "                b.add_text('# %d' % (k + 1), dxfattribs={'layer': '1', 'insert': q})\n"
           "            b.add_line((w, h / 2), (w - 5, h / 2), dxfattribs={'layer': '4'})\n"
           "        msp.add_blockref('P%d_%s' % (p, size), (p * 300, s * 400))\n"
           "texts = ['Style Name: STYLE', 'Sample Size: M', 'Grade Rule Table: *']\n"
           "if sys.argv[2]: texts.append('Units: ' + sys.argv[2])\n"
           "for i, t in enumerate(texts):\n"
           "    msp.add_text(t, dxfattribs={'layer': '1', 'insert': (0, -10 * i)})\n"
        << extra
        << "\n"
           "doc.saveas(sys.argv[1])\n";
    return std::system(
               ("/usr/bin/python3 '" + script + "' '" + path + "' '" + units + "' 2>/dev/null").c_str()) == 0;
}

}  // namespace importtest
