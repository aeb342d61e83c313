// Reading the lines and parameters of an IGES file.
#include "import/formats/IgesRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t MaxString = 255;

}  // namespace

// The next 80-column line; true when it belongs to the section of the line before.
bool IgesRecords::ReadLine()
{
    if (m_section == 'T')
        return false;
    int c;
    do
        c = std::getc(m_in);
    while (c == '\n' || c == '\r');
    if (c == EOF || std::fread(m_line + 1, 1, LineLength - 1, m_in) != LineLength - 1) {
        m_section = 'T';
        return false;
    }
    m_line[0] = static_cast<char>(c);
    const char previous = m_section;
    m_section = m_line[72];
    m_sequence = Field(m_line, 73, 7);
    m_column = -1;
    return m_section == previous;
}

int IgesRecords::Field(const char* line, int column, int width)
{
    char text[16] = {};
    std::memcpy(text, line + column, width);
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

bool IgesRecords::DataAt(bool firstColumnRule)
{
    if (m_column < m_endColumn)
        return true;
    if (!ReadLine())
        return false;
    m_column = 0;
    if (firstColumnRule) {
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

void IgesRecords::ParseValue(Param& p)
{
    const int start = m_column;
    int k = start;
    const bool negative = m_line[k] == '-';
    if (m_line[k] == '-' || m_line[k] == '+')
        ++k;
    long long v = 0;
    int digits = 0;
    for (; Digit(k); ++k, ++digits)
        v = std::min<long long>(v * 10 + (m_line[k] - '0'), 1LL << 53);
    if (k < m_endColumn && m_line[k] == '.') {
        double r = static_cast<double>(v);
        double weight = 0.1;
        for (++k; Digit(k); ++k, weight /= 10)
            r += (m_line[k] - '0') * weight;
        // Double precision reals carry their exponent after a D.
        const char mark = k < m_endColumn ? char(std::toupper(static_cast<unsigned char>(m_line[k]))) : ' ';
        if (mark == 'E' || mark == 'D') {
            int e = k + 1;
            const bool eNegative = e < m_endColumn && m_line[e] == '-';
            if (e < m_endColumn && (m_line[e] == '-' || m_line[e] == '+'))
                ++e;
            if (Digit(e)) {
                int exponent = 0;
                for (; Digit(e); ++e)
                    exponent = std::min(exponent * 10 + (m_line[e] - '0'), 400);
                r *= std::pow(10.0, eNegative ? -exponent : exponent);
                k = e;
            }
        }
        p.type = 2;
        p.real = negative ? -r : r;
        m_column = k;
        return;
    }
    if (digits > 0 && !negative && k < m_endColumn && m_line[k] == 'H') {
        m_column = k + 1;
        for (long long i = 0; i < v; ++i) {
            if (m_column >= m_endColumn) {
                if (!ReadLine())
                    break;
                m_column = 0;
            }
            if (p.text.size() < MaxString)
                p.text += m_line[m_column];
            ++m_column;
        }
        p.type = 3;
        return;
    }
    if (digits > 0) {
        p.type = 1;
        p.integer = negative ? -v : v;
    }
    m_column = k;
}

void IgesRecords::SkipRecord()
{
    while (m_more)
        Next();
    ReadLine();
    m_more = true;
    m_column = -1;
}
