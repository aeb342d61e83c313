// Reading the lines and parameters of an IGES file.
#include "import/formats/IgesRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "import/formats/ReaderNumbers.h"

namespace {

// Cuts fixed-width lines into typed parameters. Next makes sure through DataAt that a column is
// there, which may pull in another line with ReadLine, and ParseValue then tells numbers from
// strings. They share the line buffer and m_column, which rests on the delimiter behind a value so
// that the following call steps over it. m_more drops when the record ends, and SkipRecord raises
// it again for the next one.
constexpr size_t MaxString = 255;

}  // namespace

// The next 80-column line; true when it belongs to the section of the line before.
bool IgesRecords::ReadLine()
{
    if (m_section == 'T')
        return false;
    int c;
    // Line ends are skipped here rather than counted, so lines may be parted by CR, LF, both or
    // nothing.
    do
        c = std::getc(m_in);
    while (c == '\n' || c == '\r');
    if (c == EOF || std::fread(m_line + 1, 1, LineLength - 1, m_in) != LineLength - 1) {
        m_section = 'T';
        return false;
    }
    m_line[0] = static_cast<char>(c);
    // At a change of section the result is false, yet the new section's first line is already
    // loaded.
    const char previous = m_section;
    m_section = m_line[72];
    m_sequence = Field(m_line, 73, 7);
    m_column = -1;
    return m_section == previous;
}

int IgesRecords::Field(const char* line, int column, int width)
{
    double v = 0;
    platform::ScanDecimal(std::string_view(line + column, static_cast<size_t>(width)), v, ImportWholeLimit);
    return static_cast<int>(v);
}

bool IgesRecords::DataAt(bool firstColumnRule)
{
    if (m_column < m_endColumn)
        return true;
    if (!ReadLine())
        return false;
    m_column = 0;
    if (firstColumnRule) {
        // A value may fill its line to the last column; a delimiter that opens the next line then
        // closes that value and is no empty parameter.
        if (m_line[0] == m_paramDelimiter)
            m_column = 1;
        else if (m_line[0] == m_recordDelimiter)
            return false;
    }
    return true;
}

IgesRecords::Param IgesRecords::Next()
{
    Param p;
    if (!m_more)
        return p;
    // Steps from -1 to column 0 on a fresh line, else over the last delimiter: "5,,7;" gives 5, an
    // empty parameter, then 7.
    ++m_column;
    if (!DataAt(true)) {
        m_more = false;
        return p;
    }
    while (m_line[m_column] == ' ') {
        ++m_column;
        if (!DataAt(false)) {
            m_more = false;
            return p;
        }
    }
    const char c = m_line[m_column];
    if (c == m_paramDelimiter)
        return p;
    if (c == m_recordDelimiter) {
        m_more = false;
        return p;
    }
    ParseValue(p);
    while (m_column < m_endColumn && m_line[m_column] == ' ')
        ++m_column;
    if (m_column < m_endColumn && m_line[m_column] == m_recordDelimiter)
        m_more = false;
    return p;
}

void IgesRecords::Damaged(const std::string& message)
{
    if (m_damage.empty())
        m_damage = message;
    m_more = false;
}

std::string IgesRecords::Where(char section, int sequence)
{
    return "line " + std::string(1, section) + " " + std::to_string(sequence);
}

void IgesRecords::ParseNumber(Param& p, int start, int end, bool real)
{
    // Double precision reals carry their exponent after a D.
    std::string token(m_line + start, m_line + end);
    std::replace_if(
        token.begin(), token.end(), [](char c) { return c == 'D' || c == 'd'; }, 'E');
    double v = 0;
    if (platform::ScanDecimal(token, v, real ? ImportNumberLimit : ImportWholeLimit).refused) {
        Damaged(refused_number_message(token, Where(m_section, m_sequence)));
        return;
    }
    if (real) {
        p.type = 2;
        p.real = v;
    } else {
        p.type = 1;
        p.integer = static_cast<long long>(v);
    }
}

void IgesRecords::ParseValue(Param& p)
{
    const int start = m_column;
    int k = start;
    const bool negative = m_line[k] == '-';
    if (m_line[k] == '-' || m_line[k] == '+')
        ++k;
    long long v = 0;
    int digits = 0;
    // The cap keeps a long run of digits from overflowing; v serves as a string length, while
    // ParseNumber scans an integer again from its text.
    for (; Digit(k); ++k, ++digits)
        v = std::min<long long>(v * 10 + (m_line[k] - '0'), 1LL << 53);
    // The point decides the type: "10." is a real, "10" an integer, which Value() counts as 0.
    if (k < m_endColumn && m_line[k] == '.') {
        for (++k; Digit(k); ++k) {}
        const char mark = k < m_endColumn ? char(std::toupper(static_cast<unsigned char>(m_line[k]))) : ' ';
        if (mark == 'E' || mark == 'D') {
            int e = k + 1;
            if (e < m_endColumn && (m_line[e] == '-' || m_line[e] == '+'))
                ++e;
            // Without digits behind it the exponent letter stays outside the number.
            if (Digit(e)) {
                while (Digit(e))
                    ++e;
                k = e;
            }
        }
        m_column = k;
        ParseNumber(p, start, k, true);
        return;
    }
    if (digits > 0 && !negative && k < m_endColumn && m_line[k] == 'H') {
        m_column = k + 1;
        for (long long i = 0; i < v; ++i) {
            if (m_column >= m_endColumn) {
                // A string goes on in the next line of its own section only.
                const char section = m_section;
                const int sequence = m_sequence;
                if (!ReadLine()) {
                    // ReadLine may have left -1 here, and Next goes on to look at
                    // m_line[m_column].
                    m_column = m_endColumn;
                    Damaged("The drawing holds a string that runs past the end of its section (" +
                            Where(section, sequence) + "): the file is damaged; nothing was imported.");
                    return;
                }
                m_column = 0;
            }
            // Characters past the limit are dropped but still stepped over, so the column stays in
            // step with the stated length.
            if (p.text.size() < MaxString)
                p.text += m_line[m_column];
            ++m_column;
        }
        p.type = 3;
        return;
    }
    m_column = k;
    if (digits > 0)
        ParseNumber(p, start, k, false);
}

void IgesRecords::SkipRecord()
{
    // Going through Next keeps a record delimiter inside a string from ending the record early.
    while (m_more)
        Next();
    ReadLine();
    m_more = true;
    m_column = -1;
}
