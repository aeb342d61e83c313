// CLumString: a pattern with '*' wildcards matched against texts, and a path
// split into its parts.
//
// A '*' stands for one or more characters; after a star the match resumes at the
// first occurrence of the next pattern character, without backtracking. Every
// other character, '?' too, stands for itself. Patterns and texts hold at most 256
// characters; a longer one raises std::length_error.
#pragma once
#include <string>

class CLumString {
public:
    static constexpr std::size_t kMaxText = 256;

    CLumString() = default;
    explicit CLumString(const char* text);

    // True when the whole text matches the pattern; an empty pattern counts as "*".
    bool CompareWild(const char* text);
    bool CompareWildNoCase(const char* text);
    // True when the pattern matches from some position of the text on.
    bool FindWild(const char* text);
    bool FindWildNoCase(const char* text);

    // The text taken as a path: into drive, directory, name and extension, and back.
    void SplitPath();
    void MakePath();

    // Runs the matchers over sample patterns; changes nothing a caller sees.
    void Test();

    std::string m_text;   // the pattern, or the path for SplitPath / MakePath
    std::string m_drive;  // "C:"
    std::string m_dir;    // with its trailing separator
    std::string m_fname;
    std::string m_ext;  // with its leading point

private:
    bool CheckWild(const char* text, const char* pattern);
    bool StrStrWild(const char* text);

    // Work copies of the pattern, the text under test and a suffix of it.
    std::string m_patternBuf;
    std::string m_textBuf;
    std::string m_suffixBuf;
};
