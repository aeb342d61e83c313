/*
 * Builds DXF drawings as strings and parses the tagged binary records of a design file back into
 * plain structs, so a test can give its input inline and check the output field by field. Block
 * collects the entities of one piece, and Drawing joins finished blocks and loose entities into
 * sections when its Str is called. Reader goes the other way: Read takes the file-level records
 * and hands pieces to ReadPiece, which hands internal entities to ReadItem. These three share the
 * inherited cursor's position and its bad flag, and an unexpected tag ends the whole read with ok
 * still false.
 */
#pragma once
// What the ASTM tests share: exchange drawings written inline (piece blocks with their
// polylines, lines, points, texts and attributes; file-wide texts), and a reader of the
// design records the ASTM writer emits.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/tests/ImportTesting.h"

namespace astmtest {

// An aggregate with defaults, so {x, y} gives a straight, unflagged vertex; a curve point needs
// the bulge spelled out before the flags, as in {x, y, 0, 8}.
struct V {
    double x, y, bulge = 0;
    int flags = 0;  // 8: curve point
};

// One piece block: the entities in the order they are added.
class Block {
public:
    // Opens the block with its base point at (0, 0). The stream holds an unfinished block from
    // here on, and Str supplies the ENDBLK.
    explicit Block(const std::string& name) { m_e << "0\nBLOCK\n2\n" << name << "\n8\n1\n10\n0\n20\n0\n"; }
    Block& Polyline(const std::vector<V>& vs, const char* layer = "1", bool closed = true)
    {
        // Group 66 announces that VERTEX records follow, and bit 1 of group 70 closes the
        // polyline, so callers need not repeat the first corner.
        m_e << "0\nPOLYLINE\n8\n" << layer << "\n66\n1\n70\n" << (closed ? 1 : 0) << "\n";
        for (const V& v : vs) {
            m_e << "0\nVERTEX\n8\n" << layer << "\n10\n" << v.x << "\n20\n" << v.y << "\n";
            // Bulge and flags are left out when zero, so a plain vertex carries just its layer and
            // position.
            if (v.bulge != 0)
                m_e << "42\n" << v.bulge << "\n";
            if (v.flags)
                m_e << "70\n" << v.flags << "\n";
        }
        m_e << "0\nSEQEND\n";
        return *this;
    }
    Block& Line(double x1, double y1, double x2, double y2, const char* layer, const char* text = nullptr)
    {
        importtest::PutDxfLine(m_e, x1, y1, x2, y2, layer);
        // Appended after the line's own groups, so the text belongs to the same LINE entity as
        // long as no 0 group comes between.
        if (text)
            m_e << "1\n" << text << "\n";
        return *this;
    }
    Block& Text(double x, double y, const std::string& text, const char* layer = "1", double height = 2)
    {
        m_e << "0\nTEXT\n8\n"
            << layer << "\n10\n"
            << x << "\n20\n"
            << y << "\n40\n"
            << height << "\n1\n"
            << text << "\n";
        return *this;
    }
    // A notch point: direction into the piece (degrees), depth, width.
    Block& Notch(double x, double y, double angle, double depth, double width, const char* layer = "4")
    {
        // Depth travels in group 30, where a DXF point normally has its z coordinate; width goes
        // in 39 and the angle in 50.
        m_e << "0\nPOINT\n8\n"
            << layer << "\n10\n"
            << x << "\n20\n"
            << y << "\n30\n"
            << depth << "\n39\n"
            << width << "\n50\n"
            << angle << "\n";
        return *this;
    }
    Block& Point(double x, double y, double size, const char* layer)
    {
        m_e << "0\nPOINT\n8\n" << layer << "\n10\n" << x << "\n20\n" << y << "\n40\n" << size << "\n";
        return *this;
    }
    Block& Dependency(double px, double py, double nx, double ny, const char* value = "Link:4")
    {
        // One attribute definition ties two positions together: (px, py) in groups 10 and 20, (nx,
        // ny) in groups 11 and 21.
        m_e << "0\nATTDEF\n8\n1\n1\n"
            << value << "\n2\nDependency\n10\n"
            << px << "\n20\n"
            << py << "\n11\n"
            << nx << "\n21\n"
            << ny << "\n";
        return *this;
    }
    Block& Raw(const std::string& entities)
    {
        // Goes in unchanged, so the text must end with a newline; otherwise the 0 of the next
        // entity would run into its last value.
        m_e << entities;
        return *this;
    }
    // The end record is added to a copy, so a block can be extended after Str and written again.
    std::string Str() const { return m_e.str() + "0\nENDBLK\n"; }

private:
    std::ostringstream m_e;
};

// Blocks and loose entities are kept in separate strings, so Add, Text and Raw can be called in
// any order and each part still lands in its own section.
class Drawing {
public:
    Drawing& Add(const Block& b)
    {
        // Takes the block's text as it stands now; entities added to the block later do not reach
        // this drawing.
        m_blocks += b.Str();
        return *this;
    }
    // A file-wide text of the ENTITIES section (layer "1").
    Drawing& Text(const std::string& t)
    {
        m_entities += "0\nTEXT\n8\n1\n10\n0\n20\n0\n40\n2\n1\n" + t + "\n";
        return *this;
    }
    Drawing& Raw(const std::string& entities)
    {
        m_entities += entities;
        return *this;
    }
    std::string Str() const
    {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
               m_blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + m_entities + "0\nENDSEC\n0\nEOF\n";
    }

private:
    std::string m_blocks, m_entities;
};

// A rectangle's corners from (x0, y0) to (x1, y1), counter-clockwise.
inline std::vector<V> Rect(double x0, double y0, double x1, double y1)
{
    // The start corner is not repeated at the end, since Polyline closes the loop with its flag.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Which fields are filled depends on the tags met, and the others keep their zero defaults;
// hasGrade tells a stored grade of 0 from none.
struct Item {
    int kind = 0;
    float first[2] = {0, 0}, second[2] = {0, 0};
    float size = 0, depth = 0, width = 0, diameter = 0, grade = 0;
    int code = 0, closed = 0;
    int pointIndex = -1;  // notches: the point of their line
    bool hasGrade = false;
    std::string text;
    struct Vertex {
        float x, y;
        int flags;
    };
    std::vector<Vertex> vertices;
    // A vector of the type still being defined, which std::vector allows from C++17 on.
    std::vector<Item> notches;  // internal lines: the notches of their points
};

struct Point {
    float x = 0, y = 0;
    bool curve = false, rule = false, hasGrade = false;
    float grade = 0, seamWidth = 0;
    std::string ruleLink;  // the rule name of its link ("" none)
};

struct Piece {
    // The -1 defaults tell a missing record from a stored 0. pointCount is the number the file
    // states, kept apart from points.size() so that the two can be compared.
    int number = -1, pointCount = -1, quantity = 0, sizeIndex = -1, fold = 0, rotation = 0, flip = 0;
    int pieceCode = 0, orientation = -1, refKind = 0;
    float tilt = 0, ref[2] = {0, 0};
    std::string name, category, annotation, material;
    bool linked = false;  // the cut line linked to the piece before it
    std::vector<Point> points;
    std::vector<Item> items;
};

// After a failure the fields hold whatever was read up to that point, so check ok before relying
// on them.
struct Design {
    bool ok = false;  // every byte read as a record, ending in zero bytes only
    std::string style;
    std::vector<std::string> sizes;
    int base = -1;
    bool grid = false;
    float snap[4] = {0, 0, 0, 0};  // d1, d2, a1, a2
    std::vector<Piece> pieces;
    int linkEnds = 0;  // ends of linked pieces (a piece and its cut line)
};

class Reader : public importtest::StreamCursor {
public:
    using StreamCursor::StreamCursor;
    // Success has a single way out, the 0 tag. Running out of bytes, an unknown tag or a piece
    // that does not parse returns the partial design with ok false.
    Design Read()
    {
        Design d;
        while (!bad && at < b.size()) {
            const int tag = Byte();
            if (tag == 0) {
                // Only zero padding may follow the end tag: the bytes 0 0 0 reach the end and give
                // ok, while 0 0 7 stops at the 7 and does not.
                while (at < b.size() && b[at] == 0)
                    ++at;
                d.ok = at == b.size() && !bad;
                return d;
            }
            if (tag == 1) {
                d.style = Text();
            } else if (tag == 3) {
                d.sizes.push_back(Text());
            } else if (tag == 5) {
                d.base = Int();
            } else if (tag == 'J') {
                d.grid = true;
                d.snap[0] = Real();
                d.snap[1] = Real();
            } else if (tag == 'K') {
                d.snap[2] = Real();
                d.snap[3] = Real();
            } else if (tag == 4 || tag == 72) {
                // Tags 4 and 72 open the same layout and go into the same list, so a linked cut
                // line has its own index in pieces.
                Piece p;
                p.linked = tag == 72;
                if (!ReadPiece(p))
                    return d;
                d.pieces.push_back(std::move(p));
            } else if (tag == 73) {
                ++d.linkEnds;
            } else {
                return d;
            }
        }
        return d;
    }

private:
    // The caller has already consumed the opening 13. A false return leaves e partly filled.
    bool ReadItem(Item& e)
    {
        if (Byte() != 1)
            return false;
        e.kind = Int();
        if (e.kind == 74) {
            const int n = Int();
            e.closed = Int();
            // Testing bad on each turn keeps a corrupt count from running the loop on after the
            // data has ended.
            for (int i = 0; i < n && !bad; ++i) {
                // Braced initialisers are evaluated left to right, so x, y and flags are read in
                // stream order; function arguments would give no such guarantee.
                Item::Vertex v{Real(), Real(), Int()};
                // Read and dropped to keep the cursor in step, like the link after 'K' below.
                Real();
                if (Byte() != 'K')
                    return false;
                RuleLink();
                e.vertices.push_back(v);
            }
        }
        // bad is tested inside the loop and again at the return, so a failed read is reported
        // whether the byte it yields is 0 or not.
        for (int t = Byte(); t != 0; t = Byte()) {
            if (bad)
                return false;
            switch (t) {
            case 2:
            case 3: {
                float* p = t == 2 ? e.first : e.second;
                p[0] = Real();
                p[1] = Real();
                break;
            }
            case 8: e.size = Real(); break;
            case 10: e.depth = Real(); break;
            case 7: e.width = Real(); break;
            case 20: e.diameter = Real(); break;
            case 16:
                e.hasGrade = true;
                e.grade = Real();
                break;
            case 6: e.code = Int(); break;
            case 'K':
            case 'L': RuleLink(); break;
            case 4: e.text = Text(); break;
            case 11: e.pointIndex = Int(); break;
            case '%':
                // Notches are read by this same function. Each ends with its own 0 and the list
                // with one more, so 13 (item) 13 (item) 0 gives two notches.
                for (int u = Byte(); u != 0; u = Byte()) {
                    Item n;
                    if (u != 13 || bad || !ReadItem(n))
                        return false;
                    e.notches.push_back(std::move(n));
                }
                break;
            default: return false;
            }
        }
        return !bad;
    }
    bool ReadPiece(Piece& p)
    {
        // Fields may come in any order and a repeated one overwrites the earlier value, while
        // points and items accumulate.
        for (;;) {
            const int tag = Byte();
            // Tested before the switch, because a failed read that yields 0 would otherwise pass
            // for the proper end of the piece.
            if (bad)
                return false;
            switch (tag) {
            case 0: return true;
            case 'o': Real(); break;
            case 1: p.number = Int(); break;
            case 8: p.pointCount = Int(); break;
            case '<':
            case 'F': Int(); break;
            case 'B': p.material = Text(); break;
            case 23: p.pieceCode = Int(); break;
            case 4: p.quantity = Int(); break;
            case '>': p.orientation = Int(); break;
            case 2: p.name = Text(); break;
            case 26: p.category = Text(); break;
            case 25: p.annotation = Text(); break;
            case 3: p.sizeIndex = Int(); break;
            case '!': p.fold = Int(); break;
            // The character '3', which is 51, not the tag 3 of the size index above.
            case '3': p.tilt = Real(); break;
            case 5: p.rotation = Int(); break;
            case 'Q': p.flip = Int(); break;
            case 128:
                p.refKind = Int();
                p.ref[0] = Real();
                p.ref[1] = Real();
                break;
            case 10: {
                Point q;
                // Points have a tag numbering of their own: 1, 3 and 5 mean other things here than
                // at piece level. Tags 3 and 5 carry no value; their presence is the information.
                for (int t = Byte(); t != 0; t = Byte()) {
                    if (bad)
                        return false;
                    if (t == 1) {
                        q.x = Real();
                        q.y = Real();
                    } else if (t == 3) {
                        q.curve = true;
                    } else if (t == 5) {
                        q.rule = true;
                    } else if (t == 17) {
                        q.hasGrade = true;
                        q.grade = Real();
                    } else if (t == 'x') {
                        q.ruleLink = RuleLink();
                    } else if (t == 87) {
                        q.seamWidth = Real();
                    } else {
                        return false;
                    }
                }
                p.points.push_back(q);
                break;
            }
            case 12: {
                const int n = Int();
                // This list is counted, not ended by a 0. ReadItem returns false once bad is set,
                // which stops a count that is too large.
                for (int i = 0; i < n; ++i) {
                    Item e;
                    if (Byte() != 13 || !ReadItem(e))
                        return false;
                    p.items.push_back(std::move(e));
                }
                break;
            }
            default: return false;
            }
        }
    }
};

}  // namespace astmtest
