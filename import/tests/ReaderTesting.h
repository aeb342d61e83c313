#pragma once
// What the tests of the plot-file and exchange readers share: a store filled by one reader
// from bytes held in the test, the settings file of the test's own folder, and the store's
// line and arc segments in reading order (the segments of joined chains in their place).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Recognition.h"
#include "import/tests/ImportTesting.h"

namespace importtest {

using ReaderFunction = std::function<void(ImportContext&, FILE*)>;

class ReaderTest : public StoreTest {
protected:
    platform::testing::TestEnv env{"import-reader-test"};

    // The settings file (velmora.ini) of the test.
    void Settings(const std::string& text) { env.Write("velmora.ini", text); }

    void Read(const ReaderFunction& reader, const std::string& bytes)
    {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        reader(ctx, f);
        std::fclose(f);
    }

    // Empties the store for the next case of a table.
    void Clear()
    {
        // A case's refusal is its own.
        ctx.status = 0;
        ctx.failure.clear();
        store.primitives.clear();
        store.currentJoined = nullptr;
        store.offsetX = 0;
        store.readerScale = 1;
    }

    const ImportPrimitive& Prim(size_t i) { return *store.primitives.at(i); }

    std::vector<const ImportPrimitive*> Segments() const
    {
        std::vector<const ImportPrimitive*> out;
        for (const auto& p : store.primitives) {
            if (p->kind == PrimJoined)
                for (const auto& s : p->segments)
                    out.push_back(s.get());
            else
                out.push_back(p.get());
        }
        return out;
    }

    // Reads random byte strings, and every prefix of `sample`: each must end (the test would
    // hang or crash otherwise) with the store in order.
    void ReadsGarbageAndPrefixes(const ReaderFunction& reader, const std::string& sample)
    {
        std::mt19937 random(63);
        for (int i = 0; i < 200; ++i) {
            std::string bytes(random() % 400, '\0');
            for (char& c : bytes)
                c = static_cast<char>(i % 2 ? random() % 256
                                            : " ,;.-0123456789ABCDEFGPRSUX\n"[random() % 28]);
            Clear();
            Read(reader, bytes);
        }
        for (size_t n = 0; n <= sample.size(); ++n) {
            Clear();
            Read(reader, sample.substr(0, n));
            for (const auto& p : store.primitives)
                EXPECT_TRUE(std::isfinite(p->x1) && std::isfinite(p->y1) && std::isfinite(p->x2) &&
                            std::isfinite(p->y2))
                    << "prefix " << n;
        }
    }
};

// An IGES file of fixed 80-column records: a start line, the global section, two directory
// lines per entity, its parameter record, and the terminate line.
class IgesFile {
public:
    // The model space scale, the units flag and the unit's name as the global section writes
    // them (an empty text leaves the parameter out), and the preprocessor version that names
    // the writer.
    explicit IgesFile(const std::string& scale = "1.0", const std::string& units = "2",
                      const std::string& preprocessor = "1.0", const std::string& unitName = "MM")
        : m_global("1H,,1H;,4HTEST,8Htest.igs,3HVEL," + std::to_string(preprocessor.size()) + "H" +
                   preprocessor + ",32,38,6,308,15,4HTEST," + scale + "," + units + "," +
                   (unitName.empty() ? std::string() : std::to_string(unitName.size()) + "H" + unitName) +
                   ",1,0.08,15H20261219.000000,0.001,1000.,6HTester,7HVelmora,11,0;")
    {}

    // Adds an entity; returns its directory pointer.
    int Add(int type, const std::string& params, int form = 0, int level = 0, int matrix = 0,
            int subscript = 0, const std::string& label = "")
    {
        const int directory = static_cast<int>(m_d.size()) + 1;
        const int first = static_cast<int>(m_p.size()) + 1;
        std::vector<std::string> lines = Split(params, 64);
        for (const std::string& l : lines)
            m_p.push_back(Pad(l, 64) + " " + Num(directory, 7) + "P" +
                          Num(static_cast<int>(m_p.size()) + 1, 7));
        m_d.push_back(Num(type, 8) + Num(first, 8) + Num(0, 8) + Num(0, 8) + Num(level, 8) + Num(0, 8) +
                      Num(matrix, 8) + Num(0, 8) + "00000000" + "D" + Num(directory, 7));
        m_d.push_back(Num(type, 8) + Num(0, 8) + Num(0, 8) + Num(static_cast<int>(lines.size()), 8) +
                      Num(form, 8) + std::string(16, ' ') + std::string(8 - label.size(), ' ') + label +
                      Num(subscript, 8) + "D" + Num(directory + 1, 7));
        return directory;
    }

    std::string Str() const
    {
        std::string out = Pad("Velmora IGES test drawing", 72) + "S" + Num(1, 7) + "\n";
        const std::vector<std::string> g = Split(m_global, 72);
        for (size_t i = 0; i < g.size(); ++i)
            out += Pad(g[i], 72) + "G" + Num(static_cast<int>(i) + 1, 7) + "\n";
        for (const std::string& l : m_d)
            out += l + "\n";
        for (const std::string& l : m_p)
            out += l + "\n";
        const std::string t = "S" + Num(1, 7) + "G" + Num(static_cast<int>(g.size()), 7) + "D" +
                              Num(static_cast<int>(m_d.size()), 7) + "P" +
                              Num(static_cast<int>(m_p.size()), 7);
        return out + Pad(t, 72) + "T" + Num(1, 7) + "\n";
    }

private:
    std::string m_global;
    std::vector<std::string> m_d, m_p;

    static std::string Num(int v, int width)
    {
        std::string s = std::to_string(v);
        return std::string(width - std::min<int>(width, static_cast<int>(s.size())), ' ') + s;
    }
    static std::string Pad(const std::string& s, size_t width)
    {
        return s + std::string(width - s.size(), ' ');
    }
    // Lines of at most `width` characters, broken after a delimiter.
    static std::vector<std::string> Split(const std::string& text, size_t width)
    {
        std::vector<std::string> lines(1);
        size_t i = 0;
        while (i < text.size()) {
            size_t end = text.find_first_of(",;", i);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string token = text.substr(i, end - i);
            if (lines.back().size() + token.size() > width)
                lines.emplace_back();
            lines.back() += token;
            i = end;
        }
        return lines;
    }
};

// A square of 100 as an IGES drawing: two lines and a copious-data polyline.
inline std::string IgesSquare()
{
    IgesFile f;
    f.Add(110, "110,0.,0.,0.,100.,0.,0.;");
    f.Add(110, "110,100.,0.,0.,100.,100.,0.;");
    f.Add(106, "106,1,3,0.,100.,100.,0.,100.,0.,0.;", 11);
    return f.Str();
}

// A line record: type 15, length 14, two unused bytes, x1 (32 bits), y1 (16), x2 (32), y2 (16).
inline std::string LineRecord(int32_t x1, int16_t y1, int32_t x2, int16_t y2, int length = 14)
{
    std::string r = {'\x0f', static_cast<char>(length), '\0', '\0'};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    };
    put(static_cast<uint32_t>(x1), 4);
    put(static_cast<uint16_t>(y1), 2);
    put(static_cast<uint32_t>(x2), 4);
    put(static_cast<uint16_t>(y2), 2);
    r.resize(2 + length, '\0');
    return r;
}

// A mode record: type 25, length 110, the mode at payload byte 95.
inline std::string ModeRecord(int mode)
{
    std::string r(112, '\0');
    r[0] = 25;
    r[1] = 110;
    r[2 + 95] = static_cast<char>(mode);
    return r;
}

// Runs `body` (Python with `msp` at hand) into an R12 drawing made with ezdxf and imports it
// as a plain DXF into *out; with `comment` the drawing opens with that 999 comment. False
// when ezdxf is absent.
inline bool ImportEzdxfDrawing(platform::testing::TestEnv& env, const std::string& body, Stream* out,
                               const std::string& comment = std::string())
{
    const std::string dxf = env.Path("drawing.dxf"), script = env.Path("make.py");
    {
        std::ofstream py(script);
        py << "import sys, ezdxf\n"
              "doc = ezdxf.new('R12')\n"
              "msp = doc.modelspace()\n"
           << body << "doc.saveas(sys.argv[1])\n";
        if (!comment.empty())
            py << "text = open(sys.argv[1]).read()\n"
                  "open(sys.argv[1], 'w').write('999\\n"
               << comment << "\\n' + text)\n";
    }
    if (std::system(("/usr/bin/python3 " + script + " " + dxf + " 2>/dev/null").c_str()) != 0)
        return false;
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(switch_read(1, ImportFormatDxf, dxf.c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    *out = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    return true;
}

}  // namespace importtest
