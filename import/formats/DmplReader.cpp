// The DMPL reader: one pass, one character at a time. Commands are single capital letters
// (two for EC, EL and CC) with integer parameters; a coordinate pair is drawn or moved to by
// the pen state that D and U set.
#include "import/formats/DmplReader.h"

#include <cctype>
#include <cmath>
#include <string>

#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"

namespace {

// Interprets a stream of pen plotter commands and adds the resulting lines, circles and texts to
// the import's store. Run skips to the start mark, then looks at one character at a time through
// Peek and Take: letters go to Command, numbers to PlotPair. The commands share a small machine
// state of pen up or down, absolute or relative mode, position, pen number and x offset, which
// decides what the next pair does. Positions are kept in centimetres without the offset, which is
// added as a shape goes out.
constexpr double DmplUnits = 400;  // per centimetre
// EC1: 0.001 inch per step instead of 0.025 mm.
constexpr double DmplInchStepScale = 1.0160020320040641;
constexpr size_t DmplMaxText = 255;

// Holds one character of look-ahead over the stream. It owns neither the context nor the stream,
// so both must outlive it.
class DmplState {
public:
    DmplState(ImportContext& ctx, FILE* in) : m_ctx(ctx), m_in(in) {}

    void Run()
    {
        // Must come before the first Peek, because it reads the stream directly and knows nothing
        // of a pending character.
        if (!SkipPreamble())
            return;
        ClearJoinedPolyline(m_ctx);
        // Each branch takes at least one character, which is what makes this loop end. A new
        // branch must keep to that.
        for (int c = Peek(); c >= 0 && !IsImportCancelled(m_ctx); c = Peek()) {
            if (c == '@')
                break;
            // A digit starts a pair just while m_coordinates is set, so stray numbers after other
            // commands are not drawn. A minus starts one in either state.
            if (c == '-' || (std::isdigit(c) && m_coordinates))
                PlotPair();
            else if (std::isalpha(c))
                Command();
            else
                Take();
        }
    }

private:
    ImportContext& m_ctx;
    FILE* m_in;
    bool m_atEnd = false;
    // m_char is valid while this is set; Take clears it, so that the next Peek reads on.
    bool m_pending = false;
    int m_char = 0;
    bool m_penDown = false;
    bool m_absolute = true;
    // Set by D, U and H, cleared by commands whose numbers are not coordinates.
    bool m_coordinates = false;
    double m_x = 0, m_y = 0;
    // Shifts x for all output and grows with each F command; m_x does not include it.
    double m_offset = 0;
    int m_pen = 1;

    bool LineEndFlag() const { return m_ctx.runFlags & 1u; }

    bool SkipPreamble()
    {
        for (int c = std::getc(m_in); c != EOF; c = std::getc(m_in)) {
            if (c != ';')
                continue;
            c = std::getc(m_in);
            if (c == ':')
                return true;
            if (c == EOF)
                break;
        }
        // Without a start mark the stream is used up and nothing is drawn.
        m_atEnd = true;
        return false;
    }

    int Peek()
    {
        if (m_pending)
            return m_char;
        if (m_atEnd)
            return -1;
        int c;
        // Carriage returns are dropped here, so the rest of the reader never sees one.
        do
            c = std::getc(m_in);
        while (c == '\r');
        if (c == EOF) {
            m_atEnd = true;
            return -1;
        }
        // With the run flag clear, a line end acts as a blank, inside text strings too.
        if (c == '\n' && !LineEndFlag())
            c = ' ';
        m_char = c;
        m_pending = true;
        return c;
    }

    void Take() { m_pending = false; }

    // A signed number of up to 9 digits (0 without digits); false only at the end of the file.
    bool ParseInt(int& value)
    {
        int c = Peek();
        if (c < 0)
            return false;
        const bool negative = c == '-';
        if (negative) {
            Take();
            c = Peek();
        }
        // At most nine digits: a tenth begins the next number.
        std::string digits;
        // Nine digits are at most 999999999, which fits an int with either sign. Blanks are not
        // skipped here; where they may stand before a number, ToNumber runs first.
        for (; digits.size() < 9 && c >= 0 && std::isdigit(c); c = Peek()) {
            digits.push_back(static_cast<char>(c));
            Take();
        }
        double v = 0;
        platform::ScanDecimal(digits, v, ImportWholeLimit);
        value = static_cast<int>(negative ? -v : v);
        return true;
    }

    // Consumes what stands before the next number; false when a letter, "@" or the end of
    // the file comes first.
    bool ToNumber()
    {
        for (int c = Peek();; c = Peek()) {
            // The letter or "@" is left pending, so an incomplete pair or circle ends without
            // losing the next command.
            if (c < 0 || c == '@' || std::isalpha(c))
                return false;
            if (c == '-' || std::isdigit(c))
                return true;
            Take();
        }
    }

    void Line(double x1, double y1, double x2, double y2)
    {
        AddJoinedSegment(m_ctx, PrimLine, x1 + m_offset, y1, x2 + m_offset, y2, 0, 0, 0, 0, 0, m_pen, nullptr,
                         -1, 0, -1);
    }

    void PlotPair()
    {
        int x, y;
        // On a missing second number the position stays where it was.
        if (!ParseInt(x) || !ToNumber() || !ParseInt(y))
            return;
        // Dividing by a double keeps the fraction: 100 units are 0.25 cm. In relative mode the
        // result is a step from the current position.
        double nx = x / DmplUnits, ny = y / DmplUnits;
        if (!m_absolute) {
            nx += m_x;
            ny += m_y;
        }
        if (m_penDown)
            Line(m_x, m_y, nx, ny);
        // Updated with the pen up as well, which is how a move works.
        m_x = nx;
        m_y = ny;
    }

    // The rest of a command word and what follows it up to the next letter or "@".
    void SkipCommand()
    {
        // Switched off so that later numbers are not plotted until D, U or H comes.
        m_coordinates = false;
        while (Peek() >= 0 && std::isalpha(Peek()))
            Take();
        for (int c = Peek(); c >= 0 && c != '@' && !std::isalpha(c); c = Peek())
            Take();
    }

    void Command()
    {
        const int letter = Peek();
        Take();
        int n = 0;
        switch (letter) {
        case 'A': m_absolute = true; break;
        case 'R': m_absolute = false; break;
        case 'D':
            m_coordinates = true;
            // A repeated D with the pen already down keeps the joined line going.
            if (!m_penDown)
                ClearJoinedPolyline(m_ctx);
            m_penDown = true;
            break;
        case 'U':
            m_coordinates = true;
            m_penDown = false;
            ClearJoinedPolyline(m_ctx);
            break;
        case 'H':
            m_coordinates = true;
            m_penDown = false;
            // Home is zero before the offset, so after F400 it lies at x = 1 cm on the output.
            m_x = m_y = 0;
            break;
        case 'P':
            m_penDown = false;
            m_pen = ParseInt(n) ? n : 0;
            break;
        // The number is read and dropped; left in the stream while m_coordinates is set, it would
        // be taken as the start of a pair.
        case 'L': ParseInt(n); break;
        case 'E': {
            m_coordinates = false;
            const int second = Peek();
            if (second == 'L') {
                Take();
                m_penDown = false;
            } else if (second == 'C') {
                Take();
                // Other numbers leave the scale alone. The value is replaced, not multiplied, so
                // the last valid EC decides.
                if (ParseInt(n) && (n == 1 || n == 2))
                    m_ctx.store->readerScale = n == 1 ? DmplInchStepScale : 1.0;
            } else {
                SkipCommand();
            }
            break;
        }
        case 'C':
            m_coordinates = false;
            if (Peek() == 'C') {
                Take();
                Circle();
            } else {
                SkipCommand();
            }
            break;
        case 'F':
            m_coordinates = false;
            if (ParseInt(n))
                m_offset += n / DmplUnits;
            break;
        case 'S': Text(); break;
        default: SkipCommand(); break;
        }
    }

    void Circle()
    {
        int x, y, r;
        if (!ToNumber() || !ParseInt(x) || !ToNumber() || !ParseInt(y) || !ToNumber() || !ParseInt(r))
            return;
        double cx = x / DmplUnits, cy = y / DmplUnits;
        if (!m_absolute) {
            cx += m_x;
            cy += m_y;
        }
        ClearJoinedPolyline(m_ctx);
        // The pen ends down at the circle's rightmost point. A following D then finds it down and
        // does not clear, so the clearing is done above. With centre 400,400 and radius 200 the
        // position becomes 1.5, 1.
        m_penDown = true;
        AddCircle(m_ctx, cx + m_offset, cy, r / DmplUnits, m_pen, -1, -1);
        m_x = cx + r / DmplUnits;
        m_y = cy;
    }

    void Text()
    {
        for (int c = Peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 7; c = Peek())
            Take();
        if (Peek() != '(') {
            SkipCommand();
            return;
        }
        ClearJoinedPolyline(m_ctx);
        Take();
        // Used for whatever the parentheses leave out: a height of 28 * 7 / 400 = 0.49 cm and the
        // direction (100, 0), which is horizontal.
        int size = 28, dx = 100, dy = 0;
        for (;;) {
            const int c = Peek();
            if (c < 0)
                return;
            Take();
            if (c == ')')
                break;
            if (c == 'S' || c == 'X' || c == 'Y') {
                int n;
                if (!ParseInt(n))
                    return;
                (c == 'S' ? size : c == 'X' ? dx : dy) = n;
            } else if (std::isalpha(c)) {
                // Skips the rest of an unknown word, so an S, X or Y inside it is not taken for a
                // parameter.
                while (Peek() >= 0 && std::isalpha(Peek()))
                    Take();
            }
        }
        while (Peek() == ' ')
            Take();
        std::string text;
        bool tooLong = false;
        for (;;) {
            const int c = Peek();
            if (c < 0)
                return;
            Take();
            if (c == '_')
                break;
            // An overlong text is still read up to its "_" before it is dropped; otherwise its
            // remaining letters would run as commands.
            if (text.size() < DmplMaxText)
                text += static_cast<char>(c);
            else
                tooLong = true;
        }
        if (text.empty() || tooLong)
            return;
        const double angle = myArctan2(dy, dx) * 180 / 3.141592653589793;
        AddPrimitive(m_ctx, PrimText, m_x + m_offset, m_y, m_x + m_offset, m_y, size * 7.0 / DmplUnits,
                     m_x + m_offset, m_y, angle, 0, m_pen, text.c_str(), -1, 0, -1, 0);
    }
};

}  // namespace

void dmpl_read_file(ImportContext& ctx, FILE* in)
{
    // The store is needed throughout, as EC writes to it directly.
    if (!ctx.store || !in)
        return;
    DmplState state(ctx, in);
    state.Run();
}
