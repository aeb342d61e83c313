// The Gerber cutter file reader. The tool is up or down, in cutting (M14) or drawing (D1)
// mode; every block moves to its target with the tool as it is or as its command changes it.
// Tool lifts that moved nothing, or moves with the tool up, leave mark points behind.
#include "import/formats/GerberReader.h"

#include <cctype>
#include <cmath>
#include <string>

#include "geomcore/shared/InterfacePoint.h"
#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"

namespace {

// Turns a stream of blocks into primitives of the import's store, one block at a time. Characters
// come through Peek and Take; ReadBlock gathers a block's items into the target m_t, and Command
// then takes the tool there from m_p, raising or lowering it on the way. Run first looks for a
// header block and replays it from a small queue, or starts again at the beginning when there is
// none. The flags for tool, mode and movement carry over from block to block and decide between
// lines and mark points, so the order of steps inside a command matters.
constexpr double Overcut = 0.15875;  // 1/16 inch, in cm
constexpr size_t GerberMaxText = 255;
// Room for the "H", up to eight further characters and the closing "*"; FindHeader abandons a
// block before it could grow longer.
constexpr int HeaderQueue = 10;

// The characters of S texts by their two-digit codes (column 1 to 7, row 1 to 7).
char CodedCharacter(int code)
{
    static const struct {
        int code;
        char c;
    } table[] = {
        {11, 'A'}, {21, 'B'}, {31, 'C'}, {41, 'D'}, {51, 'E'}, {61, 'F'}, {71, 'G'}, {12, 'H'},
        {22, 'I'}, {32, 'J'}, {42, 'K'}, {52, 'L'}, {62, 'M'}, {72, 'N'}, {13, 'O'}, {23, 'P'},
        {33, 'Q'}, {43, 'R'}, {53, 'S'}, {63, 'T'}, {73, 'U'}, {14, 'V'}, {24, 'W'}, {34, 'X'},
        {44, 'Y'}, {54, 'Z'}, {36, '0'}, {17, '1'}, {27, '2'}, {37, '3'}, {47, '4'}, {57, '5'},
        {67, '6'}, {77, '7'}, {16, '8'}, {26, '9'}, {15, ' '}, {64, '/'}, {74, '-'},
    };
    for (const auto& e : table)
        if (e.code == code)
            return e.c;
    // Zero stands for a code without a character; TextAlongLine leaves it out and goes on with the
    // next pair.
    return 0;
}

bool SameNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together, so a mere prefix such as ".GC" does not match ".GCT".
    return i == a.size() && !b[i];
}

class GerberState {
public:
    GerberState(ImportContext& ctx, FILE* in) : m_ctx(ctx), m_in(in)
    {
        m_gct = SameNoCase(ctx.callerExtension, ".GCT");
    }

    void Run()
    {
        m_ctx.layersMerged = 0;
        m_startOffset = std::ftell(m_in);
        if (!FindHeader()) {
            // The search has run to the end of the stream, so reading restarts from the offset
            // noted before it. When that offset is unknown or cannot be reached, nothing is read.
            if (m_startOffset < 0 || std::fseek(m_in, m_startOffset, SEEK_SET) != 0)
                return;
            std::clearerr(m_in);
            m_queueCount = 0;
        }
        // The cancel test comes before each block. Peek after the block ends the loop at the end
        // of the stream without using up the next block's first character.
        while (!IsImportCancelled(m_ctx) && ReadBlock() && Peek() >= 0) {}
    }

private:
    ImportContext& m_ctx;
    FILE* m_in;
    char m_queue[HeaderQueue] = {};
    int m_queuePos = 0, m_queueCount = 0;
    int m_token = 0;
    bool m_pending = false;
    int m_previous = 0;  // the character read before the current one
    int m_letter = 'a';
    int m_number = 0;
    int m_colour = 2;
    int m_g = -1;
    InterfacePoint m_p, m_t;
    bool m_toolUp = true;
    bool m_xGiven = false, m_yGiven = false;
    bool m_m14 = false;
    bool m_overcut = false;
    bool m_textMode = false;
    bool m_cutSinceM14 = false, m_drawnSinceD1 = false, m_movedUp = false;
    bool m_gct = false;
    bool m_blockEnded = false;
    long m_startOffset = 0;

    // With the flag set a line end is passed over like a blank; otherwise it closes a block just
    // as "*" does.
    bool LineEndFlag() const { return m_ctx.runFlags & 1u; }
    double Scale() const { return m_ctx.store->readerScale; }

    bool FindHeader()
    {
        int c = std::getc(m_in);
        for (;;) {
            while (c != EOF && c != 'H' && c != 'h')
                c = std::getc(m_in);
            if (c == EOF)
                return false;
            std::string block = "H";
            for (;;) {
                c = std::getc(m_in);
                if (c == EOF)
                    return false;
                if (c == '\n' && !LineEndFlag())
                    c = '*';
                if (c == '\t' || c == ' ' || c == '\r' || c == '\n')
                    continue;
                if (c == '*') {
                    block += '*';
                    // The header has already left the stream, so it is queued for RawChar and then
                    // runs as an ordinary block, which lets its "H" step the colour.
                    for (char q : block)
                        m_queue[m_queueCount++] = q;
                    return true;
                }
                if (std::isalpha(c) || c >= ':' || block.size() > 8)
                    break;  // abandoned; an "H" starts the next block right here
                block += static_cast<char>(c);
            }
            // In "H1H2*" the second "H" breaks off the first try and is kept as the start of the
            // next, so "H2*" is found. Other characters are dropped here.
            if (c != 'H' && c != 'h')
                c = std::getc(m_in);
        }
    }

    int RawChar()
    {
        if (m_queueCount > 0) {
            --m_queueCount;
            return static_cast<unsigned char>(m_queue[m_queuePos++]);
        }
        const int c = std::getc(m_in);
        return c == EOF ? -1 : c;
    }

    int Peek()
    {
        // One character of lookahead: repeated calls give the same character until Take releases
        // it.
        if (m_pending)
            return m_token;
        for (;;) {
            int c = RawChar();
            if (c < 0)
                return -1;
            const int before = m_previous;
            m_previous = c;
            // A line end straight after "*" adds no second terminator, so "D1*" and its line end
            // make one block. The comparison uses the raw character before it, which is why
            // m_previous is set before any conversion.
            if (c == '\n' && !LineEndFlag() && before != '*')
                c = '*';
            if (c >= 'a' && c <= 'z')
                c = c - 'a' + 'A';
            if (std::isdigit(c) || (c >= 'A' && c <= 'Z') || c == '*' || c == '-') {
                m_token = c;
                m_pending = true;
                return c;
            }
        }
    }

    void Take() { m_pending = false; }

    // The block's terminator, taken once: before a command reads further blocks, or after it ran.
    void EndBlock()
    {
        if (m_blockEnded)
            return;
        m_blockEnded = true;
        // Whatever stands here is taken, "*" or not, so a block that stopped at an unexpected
        // character still moves the reading forward.
        if (Peek() >= 0)
            Take();
    }

    // At most `width` characters of digits (and of minus signs, for a value), so the number
    // always fits.
    int ReadDigits(int width, bool signs)
    {
        int sign = 1;
        std::string digits;
        for (int i = 0; i < width; ++i) {
            const int c = Peek();
            // Each minus flips the sign and uses up one of the `width` characters, wherever it
            // stands: "-250" gives -250, and "--5" gives 5.
            if (signs && c == '-')
                sign = -sign;
            else if (c >= 0 && std::isdigit(c))
                digits.push_back(static_cast<char>(c));
            else
                break;
            Take();
        }
        double v = 0;
        platform::ScanDecimal(digits, v, ImportWholeLimit);
        return sign * static_cast<int>(v);
    }
    int ReadValue() { return ReadDigits(8, true); }
    int ReadCodeNumber() { return ReadDigits(4, false); }

    // One block: its items, then its command. False when the reading must stop.
    bool ReadBlock()
    {
        // The target starts at the current position, so an axis the block does not name keeps its
        // value.
        m_t = m_p;
        m_xGiven = m_yGiven = false;
        m_letter = 'a';
        m_g = -1;
        m_blockEnded = false;
        for (int c = Peek(); c >= 0 && (std::isalpha(c) || c == '0'); c = Peek()) {
            Take();
            if (c == 'G' || c == 'X' || c == 'Y') {
                const int v = ReadValue();
                if (c == 'G') {
                    m_g = v;
                } else if (c == 'X') {
                    // Hundredths of the scale in force now: X250 is 2.5 at scale 1 and 0.635 after
                    // G70. A later change of scale leaves earlier points as they are.
                    m_t.x = v / 100.0 * Scale();
                    m_xGiven = true;
                } else {
                    m_t.y = v / 100.0 * Scale();
                    m_yGiven = true;
                }
            } else {
                // A later command letter replaces an earlier one, so a block runs one command at
                // most. The letter 'a' set above is lower case, which Peek never returns, and so
                // means that none was given.
                m_letter = c;
                m_number = ReadCodeNumber();
            }
        }
        // TextAlongLine wants just the coordinates of this block, so its command is not run and
        // the tool stays where it is.
        if (m_textMode) {
            EndBlock();
            return true;
        }
        const bool go = Command();
        EndBlock();
        return go;
    }

    bool Same(InterfacePoint a, InterfacePoint b) const
    {
        return std::fabs(a.x - b.x) < 0.001 && std::fabs(a.y - b.y) < 0.001;
    }

    // Moves to the target; true when a line was added.
    bool Move()
    {
        bool added = false;
        if (m_toolUp) {
            if (!Same(m_t, m_p))
                m_movedUp = true;
        } else if (!Same(m_t, m_p)) {
            (m_m14 ? m_cutSinceM14 : m_drawnSinceD1) = true;
            m_movedUp = true;
            // The line is lengthened past its target in its own direction: from (0,0) to (3,4) the
            // length is 5 and the end becomes (3.09525, 4.127). Same has ruled out a zero length,
            // so the division holds.
            if (m_m14 && m_overcut) {
                const double d = Distance(m_p, m_t);
                m_t.x += (m_t.x - m_p.x) / d * Overcut;
                m_t.y += (m_t.y - m_p.y) / d * Overcut;
            }
            added = AddJoinedSegment(m_ctx, PrimLine, m_p.x, m_p.y, m_t.x, m_t.y, 0, 0, 0, 0, 0, m_colour,
                                     nullptr, -1, 0, -1) != 0;
        }
        // After an overcut this is the lengthened end, and the next line starts from there.
        m_p = m_t;
        return added;
    }

    void Mark(int code)
    {
        AddPrimitive(m_ctx, PrimPoint, m_t.x, m_t.y, m_t.x, m_t.y, code, m_t.x, m_t.y, 0, 0, m_colour,
                     nullptr, -1, 0, -1, 0);
        // The position jumps to the mark without a line, and clearing m_movedUp keeps the next
        // lift from marking the same spot again.
        m_p = m_t;
        m_movedUp = false;
    }

    void M14Down()
    {
        ClearJoinedPolyline(m_ctx);
        // The lowest bit of the colour tells the modes apart: cut lines get even numbers, drawn
        // ones odd.
        m_colour &= ~1;
        // Every lowering in cutting mode returns overcut to the file's default, so a change by M18
        // or N lasts until the next one.
        m_overcut = m_gct;
        m_toolUp = false;
        m_m14 = true;
        // Cleared before Move, which sets it again when this very block cuts a line.
        m_cutSinceM14 = false;
        Move();
    }

    void D1Down()
    {
        ClearJoinedPolyline(m_ctx);
        m_colour |= 1;
        m_toolUp = false;
        m_m14 = false;
        m_drawnSinceD1 = false;
    }

    void M15Up()
    {
        ClearJoinedPolyline(m_ctx);
        // At most one of the two marks is made, since the first needs the tool up and the second
        // needs it down with nothing cut since M14.
        if (m_toolUp && m_movedUp)
            Mark(90);
        if (!m_cutSinceM14 && !m_toolUp && m_m14)
            Mark(90);
        // The tool counts as raised before Move runs, so the way to the target adds no line.
        m_toolUp = true;
        m_cutSinceM14 = m_drawnSinceD1 = false;
        Move();
    }

    void D2Up()
    {
        ClearJoinedPolyline(m_ctx);
        if (m_toolUp && m_movedUp)
            Mark(90);
        if (!m_drawnSinceD1 && !m_toolUp && !m_m14)
            Mark(90);
        m_toolUp = true;
        m_cutSinceM14 = m_drawnSinceD1 = false;
    }

    void Lift()
    {
        if (m_m14)
            M15Up();
        else
            D2Up();
    }

    void PutDown()
    {
        if (m_m14)
            M14Down();
        else
            D1Down();
    }

    bool CoordinatesOnly()
    {
        // A unit block ends here: coordinates given along with G70 or G71 do not move the tool.
        if (m_g == 70 || m_g == 71) {
            m_ctx.store->readerScale = m_g == 70 ? 0.254 : 1.0;
            return true;
        }
        if (!m_xGiven && !m_yGiven)
            return true;
        // G0 travels with the tool up and G1 with it down. When the tool is in the other state it
        // is switched for this one move and then put back, in the mode last used.
        if (m_g == 0 && !m_toolUp) {
            Lift();
            Move();
            PutDown();
        } else if (m_g == 1 && m_toolUp) {
            PutDown();
            Move();
            Lift();
        } else {
            Move();
        }
        return true;
    }

    bool Notch()
    {
        bool go = true;
        // M19 may stand before the line it belongs to. When its own block adds no line, the next
        // block is read and run here, and its result decides whether reading goes on.
        if (!Move()) {
            EndBlock();
            go = ReadBlock();
        }
        ImportStore& s = *m_ctx.store;
        // A line becomes a notch only when it is the newest primitive and was cut in the current
        // M14 stretch, so drawn lines and polylines stay as they are.
        if (!s.primitives.empty() && s.primitives.back()->kind == PrimLine && m_cutSinceM14 && m_m14) {
            ImportPrimitive& last = *s.primitives.back();
            last.kind = PrimNotchSegment;
            last.attribute = 10;
            // The polyline in progress must not go on from a segment that is now a notch.
            if (s.currentJoined == &last)
                ClearJoinedPolyline(m_ctx);
        }
        return go;
    }

    void Text(const std::string& text, double height, double angle)
    {
        AddPrimitive(m_ctx, PrimText, m_t.x, m_t.y, m_t.x, m_t.y, height, m_t.x, m_t.y, angle, 0, m_colour,
                     text.c_str(), -1, 0, -1, 0);
    }

    void PlainText()
    {
        EndBlock();
        std::string text;
        for (;;) {
            const int c = Peek();
            if (c < 0)
                return;
            Take();
            if (c == '*')
                break;
            // Characters beyond the limit are still read, so the closing "*" is found and the rest
            // of a long text is not taken for commands.
            if (text.size() < GerberMaxText)
                text += static_cast<char>(c);
        }
        if (!text.empty())
            Text(text, m_ctx.textSize, 0);
    }

    bool TextAlongLine()
    {
        const InterfacePoint start = m_t;
        // The start block must be closed before the next one, which holds the end of the line, is
        // read. The text codes follow that second block.
        EndBlock();
        m_textMode = true;
        ReadBlock();
        m_textMode = false;
        const InterfacePoint end = m_t;
        // Text places its primitive at m_t, which the second block has just overwritten.
        m_t = start;
        std::string text;
        while (text.size() < GerberMaxText) {
            const int hi = Peek();
            if (hi < 0 || !std::isdigit(hi))
                break;
            Take();
            const int lo = Peek();
            if (lo < 0 || !std::isdigit(lo))
                break;
            Take();
            const int code = (hi - '0') * 10 + (lo - '0');
            if (code == 0)
                break;
            if (const char c = CodedCharacter(code))
                text += c;
        }
        if (!text.empty()) {
            const double length = Distance(start, end);
            const double angle = myArctan2(end.y - start.y, end.x - start.x) * 180 / 3.141592653589793;
            // The height follows from the room for each character: four characters along a line of
            // 8 give 8 * 1.125 / 4 = 2.25.
            Text(text, length * 1.125 / static_cast<double>(text.size()), angle);
        }
        return true;
    }

    bool Command()
    {
        const int n = m_number;
        switch (m_letter) {
        case 'a': return CoordinatesOnly();
        case 'D':
            if (n == 1) {
                if (m_g == 0) {
                    D2Up();
                    Move();
                }
                // Under G0 the tool has by now gone to the target raised, so it comes down there.
                D1Down();
            } else if (n == 2 && (m_xGiven || m_yGiven || (!m_toolUp && !m_m14))) {
                if (m_g == 1) {
                    D1Down();
                    Move();
                }
                D2Up();
            }
            return true;
        case 'B':
        case 'M':
            if (m_letter == 'B' || n == 14) {
                if (m_letter == 'M' && m_g == 0)
                    M15Up();
                M14Down();
                return true;
            }
            switch (n) {
            case 0: return false;
            case 15:
                // A bare M15 with the tool already up, or down in drawing mode, is ignored and
                // leaves no mark.
                if (m_xGiven || m_yGiven || (!m_toolUp && m_m14)) {
                    if (m_g == 1) {
                        M14Down();
                        Move();
                    }
                    M15Up();
                }
                return true;
            case 18: m_overcut = !m_overcut; return true;
            case 19: return Notch();
            case 20:
                // The "*" itself stays for EndBlock.
                for (int c = Peek(); c >= 0 && c != '*'; c = Peek())
                    Take();
                return true;
            case 31: PlainText(); return true;
            case 43: Mark(20); return true;
            case 44: Mark(30); return true;
            case 45: Mark(10); return true;
            case 68: NotchPoint(); return true;
            default: return true;
            }
        case 'A': M15Up(); return true;
        case '0': return n != 0;
        case 'R': Mark(20); return true;
        case 'E': NotchPoint(); return true;
        case 'S': return TextAlongLine();
        case 'N':
            m_overcut = true;
            m_movedUp = false;
            return true;
        // Steps by two, so the cut or draw bit survives: 2, 4 and so on to 96, then 2 again; odd
        // colours run from 3 to 97.
        case 'H': m_colour = m_colour % 96 + 2; return true;
        default: return true;
        }
    }

    void NotchPoint()
    {
        // Unlike Mark, this leaves m_p alone, so the next line still starts at the old position.
        AddPrimitive(m_ctx, PrimNotchMark, m_t.x, m_t.y, m_t.x, m_t.y, 0, m_t.x, m_t.y, 0, 0, m_colour,
                     nullptr, -1, 14, -1, 0);
    }
};

}  // namespace

void gerber_read_file(ImportContext& ctx, FILE* in)
{
    if (!ctx.store || !in)
        return;
    GerberState state(ctx, in);
    state.Run();
}
