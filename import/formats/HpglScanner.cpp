// The HP-GL scanner. Blanks, tabs, "+" and every other character that is no token are
// dropped everywhere outside labels, also inside numbers.
#include "import/formats/HpglScanner.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportEntry.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr int Esc = 27;

// Plain ASCII classes: the scanner looks at every byte of the file, whatever the locale.
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTokenChar(int c)
{
    return (c >= '0' && c <= '9') || IsLetter(c) || c == ';' || c == '-' || c == '!' || c == ',' || c == '.';
}

bool IsMnemonicChar(int c) { return IsLetter(c) || c == '!'; }

int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

std::string HpglScanner::Settings() { return platform::SettingsFilePath(ImportSettingsFile); }

void HpglScanner::ReadCharacterSettings()
{
    int d = platform::GetProfileInt(Settings(), "Import", "DivSyllabSymb", 0);
    if (d < 0 || d > 255 || IsDigit(d) || IsLetter(d) || d == '\n' || d == '\r' || d == ',' || d == '.' ||
        d == ';')
        d = 0;
    m_divider = d;
    int e = platform::GetProfileInt(Settings(), "Import", "EscSeqBreak", 0);
    if (e < 0 || e > 255)
        e = 0;
    m_escapeBreak = e;
}

int HpglScanner::StreamChar()
{
    if (m_atEnd)
        return -1;
    const int c = getc_unlocked(m_in);
    if (c == EOF) {
        m_atEnd = true;
        return -1;
    }
    return c;
}

// One character, the pushed-back ones first, carriage returns dropped. On the first
// fetch of a scan a syllable divider at a line end disappears with the line end's
// meaning kept, so a number wrapped after it reads as one.
int HpglScanner::Fetch(bool first)
{
    for (;;) {
        int c;
        if (m_pushCount > 0) {
            c = static_cast<unsigned char>(m_pushback[m_pushPos++]);
            --m_pushCount;
        } else {
            c = StreamChar();
            if (c < 0)
                return -1;
            if (first && LineEndFlag() && m_divider && c == m_divider) {
                const int next = StreamChar();
                if (next >= 0 && next != '\n' && next != '\r') {
                    m_pushback[0] = static_cast<char>(next);
                    m_pushPos = 0;
                    m_pushCount = 1;
                } else if (next >= 0) {
                    c = next;
                }
            }
        }
        if (c == '\r') {
            first = false;
            continue;
        }
        return c;
    }
}

int HpglScanner::Peek()
{
    if (m_pending)
        return m_char;
    if (m_atEnd && m_pushCount == 0)
        return -1;
    int c = Fetch(true);
    bool escape = false, atSign = false;
    while (c >= 0) {
        if (c == '\n' && !LineEndFlag()) {
            if (!escape && !atSign)
                c = ';';
            else
                escape = atSign = false;
        }
        if (escape && !atSign) {
            if (c == m_escapeBreak)
                escape = false;
        } else if (m_escapeBreak && !atSign && c == Esc) {
            escape = true;
        }
        if (!escape && c == '@')
            atSign = !atSign;
        if (!escape && !atSign && IsTokenChar(c)) {
            m_char = c;
            m_pending = true;
            return c;
        }
        c = Fetch(false);
    }
    return -1;
}

bool HpglScanner::TakeIf(int c)
{
    if (Peek() != c)
        return false;
    Take();
    return true;
}

bool HpglScanner::ParseDecimal(double& value, bool fraction)
{
    std::string text;
    if (TakeIf('-'))
        text = "-";
    int c = Peek();
    if (!IsDigit(c) && !(fraction && c == '.'))
        return false;
    for (; IsDigit(c); c = Peek()) {
        text.push_back(static_cast<char>(c));
        Take();
    }
    if (fraction && c == '.') {
        text.push_back('.');
        Take();
        for (c = Peek(); IsDigit(c); c = Peek()) {
            text.push_back(static_cast<char>(c));
            Take();
        }
    }
    // A lone point reads as 0, as it always has.
    if (text == "." || text == "-.")
        text += '0';
    // No plotter's number has an exponent, but a program writing its numbers in C's "%g"
    // form gives one ("1e300"): it is read with the number and judged with it, not left to
    // end the command (the plot's point was dropped without a word). An "E" followed by no
    // digit or minus is the next command's ("EA").
    if (c == 'e' || c == 'E') {
        Take();
        const int after = Peek();
        if (IsDigit(after) || after == '-') {
            text += 'e';
            if (after == '-') {
                text += '-';
                Take();
            }
            for (c = Peek(); IsDigit(c); c = Peek()) {
                text.push_back(static_cast<char>(c));
                Take();
            }
        } else {
            Unread(c);
        }
    }
    if (platform::ScanDecimal(text, value, fraction ? ImportNumberLimit : ImportWholeLimit).refused) {
        // No plot holds such a number: the reading ends and the file is refused.
        if (m_damage.empty())
            m_damage = refused_number_message(text, "command " + std::string(m_mnemonic, 2) +
                                                        " before byte " + std::to_string(std::ftell(m_in)));
        m_atEnd = true;
        m_pending = false;
        return false;
    }
    return true;
}

void HpglScanner::Unread(int c)
{
    // The character pending now comes after it, then what was pushed back before.
    if (m_pending) {
        if (m_pushPos > 0) {
            --m_pushPos;
        } else {
            std::memmove(m_pushback + 1, m_pushback,
                         static_cast<size_t>(std::min(m_pushCount, PushbackSize - 1)));
            m_pushCount = std::min(m_pushCount, PushbackSize - 1);
        }
        m_pushback[m_pushPos] = static_cast<char>(m_char);
        ++m_pushCount;
    }
    m_char = c;
    m_pending = true;
}

bool HpglScanner::ParseInt(int& value)
{
    double v = 0;
    if (!ParseDecimal(v, false))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool HpglScanner::ParseNumber(double& value) { return ParseDecimal(value, true); }

void HpglScanner::SkipPreamble()
{
    char ring[PreambleRing];
    int count = 0;  // characters read, the ring holding the last PreambleRing of them
    for (;;) {
        int c = StreamChar();
        if (c < 0)
            return;
        if (c == '\r')
            continue;
        if (c == '\n' && !LineEndFlag())
            c = ';';
        ring[count % PreambleRing] = static_cast<char>(c);
        ++count;
        if (c == ';')
            break;
    }
    const int held = std::min(count, PreambleRing);
    const int last = count - 1;
    int letters = 0, first = -1;
    for (int i = last; i > last - held; --i) {
        char& c = ring[i % PreambleRing];
        if (c == ';' || IsDigit(static_cast<unsigned char>(c)) || c == ',')
            continue;
        c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
        if (!IsMnemonicChar(static_cast<unsigned char>(c)))
            break;
        if (++letters == 2) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    m_pushCount = 0;
    for (int i = first; i <= last; ++i)
        m_pushback[m_pushCount++] = ring[i % PreambleRing];
    m_pushPos = 0;
}

bool HpglScanner::ReadMnemonic()
{
    for (;;) {
        while (TakeIf(';')) {}
        int c[2];
        bool good = true;
        for (int i = 0; i < 2 && good; ++i) {
            c[i] = Peek();
            if (c[i] < 0)
                return false;
            good = IsMnemonicChar(c[i]);
            if (good)
                Take();
        }
        if (!good) {
            SkipToTerminator();
            continue;
        }
        m_mnemonic[0] = static_cast<char>(Upper(c[0]));
        m_mnemonic[1] = static_cast<char>(Upper(c[1]));
        return true;
    }
}

void HpglScanner::SkipToTerminator()
{
    for (int c = Peek(); c >= 0; c = Peek()) {
        Take();
        if (c == ';')
            return;
    }
}

void HpglScanner::SkipParameters()
{
    for (int c = Peek(); c >= 0; c = Peek()) {
        if (IsMnemonicChar(c))
            return;
        Take();
        if (c == ';')
            return;
    }
}
