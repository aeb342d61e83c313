/*
 * Matches texts against a star pattern in one forward pass, and splits or joins a path held in the
 * same m_text. The public matchers copy text and pattern into member buffers, lower-cased for the
 * NoCase forms, and CheckWild walks those copies. Matching therefore changes the object, and two
 * threads must not share one.
 */
#include "lumdialogs/LumString.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "platform/paths.h"

namespace {

constexpr std::size_t kMaxPath = 259;
constexpr std::size_t kMaxPart = 255;

// The argument as a string, refusing one longer than the matchers take.
std::string Checked(const char* text, const char* what)
{
    std::string s = text ? text : "";
    // Exactly 256 characters pass; 257 throw.
    if (s.size() > CLumString::kMaxText)
        throw std::length_error(std::string("CLumString: ") + what + " longer than 256 characters");
    return s;
}

std::string Lower(std::string s)
{
    // The cast matters: std::tolower is undefined for most negative values, and a plain char above
    // 127 may be negative.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Limit(std::string s, std::size_t n)
{
    if (s.size() > n)
        s.resize(n);
    return s;
}

}  // namespace

CLumString::CLumString(const char* text) : m_text(Checked(text, "pattern")) {}

bool CLumString::CheckWild(const char* text, const char* pattern)
{
    const char* t = text;
    const char* p = pattern;
    while (*t && *p) {
        // With "a*c" the text "abc" matches: the star takes b and stops at c. "ac" fails because
        // the star takes the c itself, and "abcdc" fails because the star stops at the first c and
        // "dc" is left over.
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return true;
            ++t;  // a star takes at least one character
            while (*t && *t != *p)
                ++t;
        }
        if (*t != *p)
            return false;  // also a text that ran out after a star
        ++t;
        ++p;
    }
    // Both must be used up: "ab*" fails on "ab", since its star is left without a character.
    return !*t && !*p;
}

bool CLumString::StrStrWild(const char* text)
{
    // A star added to both sides lets a match end anywhere, even at the end of the text: "bc"
    // becomes "bc*" and meets the suffix "bc*" of "abc", whose added character feeds the closing
    // star. An empty text has no suffix to try and gives false.
    m_patternBuf += '*';
    for (std::size_t s = 0; text[s]; ++s) {
        m_suffixBuf.assign(text + s);
        m_suffixBuf += '*';
        if (CheckWild(m_suffixBuf.c_str(), m_patternBuf.c_str()))
            return true;
    }
    return false;
}

bool CLumString::CompareWild(const char* text)
{
    m_textBuf = Checked(text, "text");
    // m_text is public and may have changed since construction, so its length is checked again.
    m_patternBuf = Checked(m_text.empty() ? "*" : m_text.c_str(), "pattern");
    return CheckWild(m_textBuf.c_str(), m_patternBuf.c_str());
}

bool CLumString::CompareWildNoCase(const char* text)
{
    m_textBuf = Lower(Checked(text, "text"));
    m_patternBuf = Lower(Checked(m_text.empty() ? "*" : m_text.c_str(), "pattern"));
    return CheckWild(m_textBuf.c_str(), m_patternBuf.c_str());
}

bool CLumString::FindWild(const char* text)
{
    m_textBuf = Checked(text, "text");
    m_patternBuf = Checked(m_text.c_str(), "pattern");
    return StrStrWild(m_textBuf.c_str());
}

bool CLumString::FindWildNoCase(const char* text)
{
    m_textBuf = Lower(Checked(text, "text"));
    m_patternBuf = Lower(Checked(m_text.c_str(), "pattern"));
    return StrStrWild(m_textBuf.c_str());
}

void CLumString::SplitPath()
{
    const platform::PathParts parts = platform::SplitPath(Limit(m_text, kMaxPath));
    m_drive = Limit(parts.drive, 2);
    m_dir = Limit(parts.dir, kMaxPart);
    m_fname = Limit(parts.fname, kMaxPart);
    m_ext = Limit(parts.ext, kMaxPart);
}

// Overwrites m_text, so a pattern held there is replaced by the joined path.
void CLumString::MakePath() { m_text = platform::MakePath({m_drive, m_dir, m_fname, m_ext}); }

void CLumString::Test()
{
    static const char* const kPatterns[] = {"ab*", "a*c", "*bc", "1**b**", "", "ABC", "b*d"};
    static const char* const kTexts[] = {"ab", "abc", "ac", "abcdc", "bc", "1xbx", "xxabcyy", "abcde"};
    for (const char* pattern : kPatterns) {
        CLumString s(pattern);
        for (const char* text : kTexts) {
            (void)s.CompareWild(text);
            (void)s.CompareWildNoCase(text);
            (void)s.FindWild(text);
            (void)s.FindWildNoCase(text);
        }
    }
}
