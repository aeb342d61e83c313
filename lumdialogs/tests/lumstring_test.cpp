/*
 * Pins down the wildcard matching, length limits and path handling of CLumString. The object's
 * m_text serves both as the pattern of the four matchers and as the path that SplitPath breaks
 * into drive, directory, name and extension and MakePath joins again. The tests write these public
 * fields directly, so they also cover states that the constructor would not produce.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "lumdialogs/LumString.h"

namespace {

// One pattern and text with the answer expected from each matcher. Compare must use up the whole
// text, while find accepts a match inside it: "b*d" is found in "abcde" but does not compare
// equal. For "a*c" against "abcdc" the star takes "b" and stops at the first "c", so compare fails
// on the leftover "dc" and find succeeds. A question mark is an ordinary character, and
// neighbouring stars act as one.
struct WildCase {
    const char* pattern;
    const char* text;
    bool compare;        // CompareWild
    bool compareNoCase;  // CompareWildNoCase
    bool find;           // FindWild
    bool findNoCase;     // FindWildNoCase
};

// A star takes one or more characters and resumes at the first occurrence of the
// next pattern character: there is no backtracking.
const WildCase kWildCases[] = {
    {"ab*", "ab", false, false, true, true},  // the search's own star is taken
    {"ab*", "abc", true, true, true, true},
    {"a*c", "ac", false, false, false, false},
    {"a*c", "abc", true, true, true, true},
    {"a*c", "abcdc", false, false, true, true},
    {"*bc", "bc", false, false, false, false},
    {"*bc", "abc", true, true, true, true},
    {"1**b**", "1xbx", true, true, true, true},
    {"", "x", true, true, true, true},
    {"", "", false, false, false, false},
    {"ABC", "abc", false, true, false, true},
    {"abc", "xxabcyy", false, false, true, true},
    {"abc", "xxab", false, false, false, false},
    {"b*d", "abcde", false, false, true, true},
    {"a?c", "abc", false, false, false, false},
    {"a?c", "a?c", true, true, true, true},
    {"*", "", false, false, false, false},
    {"*", "a", true, true, true, true},
    {"abc", "abc", true, true, true, true},
    {"abc", "ab", false, false, false, false},
    {"a*b*c", "axbyc", true, true, true, true},
    {"a*b", "aab", true, true, true, true},
    {"a*a", "aa", false, false, false, false},
    {"*.DSN", "style.dsn", false, true, false, true},
};

TEST(LumString, WildcardMatchers)
{
    for (const WildCase& c : kWildCases) {
        // One object serves all four matchers, so a matcher that altered the pattern would also
        // upset the calls after it.
        CLumString s(c.pattern);
        EXPECT_EQ(s.CompareWild(c.text), c.compare) << "'" << c.pattern << "' vs '" << c.text << "'";
        EXPECT_EQ(s.CompareWildNoCase(c.text), c.compareNoCase)
            << "'" << c.pattern << "' vs '" << c.text << "'";
        EXPECT_EQ(s.FindWild(c.text), c.find) << "'" << c.pattern << "' in '" << c.text << "'";
        EXPECT_EQ(s.FindWildNoCase(c.text), c.findNoCase) << "'" << c.pattern << "' in '" << c.text << "'";
        EXPECT_EQ(s.m_text, c.pattern) << "the pattern itself never changes";
    }
}

TEST(LumString, OverlongArgumentsRaiseAndAnswerNothing)
{
    // The two lengths sit on either side of the limit: 256 characters are accepted and 257 are
    // refused.
    const std::string max(256, 'a'), over(257, 'a');
    CLumString s("a*");
    EXPECT_TRUE(s.CompareWild(max.c_str()));
    EXPECT_TRUE(s.FindWildNoCase(max.c_str()));
    EXPECT_THROW(s.CompareWild(over.c_str()), std::length_error);
    EXPECT_THROW(s.CompareWildNoCase(over.c_str()), std::length_error);
    EXPECT_THROW(s.FindWild(over.c_str()), std::length_error);
    EXPECT_THROW(s.FindWildNoCase(over.c_str()), std::length_error);
    EXPECT_THROW(CLumString{over.c_str()}, std::length_error);
    EXPECT_NO_THROW(CLumString{max.c_str()});

    // A pattern grown past the limit after construction is refused as well.
    CLumString grown;
    // Assigning m_text bypasses the constructor's length check, so the matchers must check the
    // pattern themselves. The argument "a" is short, which leaves the pattern as the only cause of
    // the exception.
    grown.m_text = over;
    EXPECT_THROW(grown.CompareWild("a"), std::length_error);
    EXPECT_THROW(grown.FindWild("a"), std::length_error);
}

TEST(LumString, NullArgumentsReadAsEmpty)
{
    CLumString s(nullptr);
    EXPECT_EQ(s.m_text, "");
    // Both sides are empty here, and an empty pattern does not match an empty text, as in the
    // table above.
    EXPECT_FALSE(s.CompareWild(nullptr));
    EXPECT_FALSE(s.FindWild(nullptr));
}

TEST(LumString, SplitAndMakePath)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The directory ends at the last slash of either kind and keeps it, and the extension starts
    // at the last dot after that. So "x.tar.gz" gives "x.tar" and ".gz", while the dot in "\a.b\c"
    // belongs to the directory.
    const Case cases[] = {
        {"C:\\DATA\\STYLE.DSN", "C:", "\\DATA\\", "STYLE", ".DSN"},
        {"STYLE", "", "", "STYLE", ""},
        {"\\a.b\\c", "", "\\a.b\\", "c", ""},
        {"/home/u/x.tar.gz", "", "/home/u/", "x.tar", ".gz"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        CLumString s;
        s.m_text = c.path;
        s.SplitPath();
        EXPECT_EQ(s.m_drive, c.drive) << c.path;
        EXPECT_EQ(s.m_dir, c.dir) << c.path;
        EXPECT_EQ(s.m_fname, c.name) << c.path;
        EXPECT_EQ(s.m_ext, c.ext) << c.path;
        s.MakePath();
        EXPECT_EQ(s.m_text, c.path);
    }

    CLumString s;
    s.m_text = "C:\\DATA\\STYLE.DSN";
    s.SplitPath();
    // Changing a part leaves m_text alone until MakePath rebuilds it from the four parts.
    s.m_ext = ".TPL";
    s.MakePath();
    EXPECT_EQ(s.m_text, "C:\\DATA\\STYLE.TPL");
}

TEST(LumString, SplitPathHoldsThePartsToTheirLimits)
{
    CLumString s;
    // The text has 3 + 300 + 4 = 307 characters. The first 259 hold "C:\" and 256 letters, so
    // ".ext" is cut off, and the name is then held to 255.
    s.m_text = "C:\\" + std::string(300, 'n') + ".ext";
    s.SplitPath();  // only the first 259 characters are a path
    EXPECT_EQ(s.m_drive, "C:");
    EXPECT_EQ(s.m_dir, "\\");
    EXPECT_EQ(s.m_fname.size(), 255u);
    EXPECT_EQ(s.m_ext, "");
}

TEST(LumString, CopiesCarryPatternAndParts)
{
    CLumString a("a*c");
    // The drive and extension do not follow from "a*c", so a copy that worked them out again from
    // the text would lose them.
    a.m_drive = "D:";
    a.m_ext = ".X";
    CLumString b(a);
    CLumString c;
    c = a;
    for (CLumString* s : {&b, &c}) {
        EXPECT_EQ(s->m_text, "a*c");
        EXPECT_EQ(s->m_drive, "D:");
        EXPECT_EQ(s->m_ext, ".X");
        EXPECT_TRUE(s->CompareWild("abc"));
    }
}

TEST(LumString, SelfTestChangesNothing)
{
    CLumString s("x*y");
    // The fields get values of their own before Test runs, so a self-test that used this object as
    // scratch space would show.
    s.m_dir = "\\d\\";
    s.Test();
    EXPECT_EQ(s.m_text, "x*y");
    EXPECT_EQ(s.m_dir, "\\d\\");
    EXPECT_TRUE(s.CompareWild("xay"));
}

}  // namespace
