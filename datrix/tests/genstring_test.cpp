/*
 * Pins down the edge cases of CGenString and CGenStrArray, such as null against empty text,
 * comparison without regard to case, the cap on GetSize and deep copies. The tests are independent
 * and build their own objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "datrix/GenString.h"

TEST(GenString, Spaces)
{
    CGenString t(" \tab \t");
    t.TrimSpaces();
    EXPECT_STREQ(t, "ab");
    // Unlike TrimSpaces, which strips tabs too, CleanSpaces takes out the inner space but keeps
    // the tab.
    CGenString c("a b\tc");
    c.CleanSpaces();
    EXPECT_STREQ(c, "ab\tc");
}

TEST(GenString, IsNumericAndValidExpression)
{
    // A 1 does not promise a convertible number: "." passes without a digit, while the sign in
    // "-5" is refused.
    struct Case {
        const char* text;
        int numeric;
    } cases[] = {{"12.5", 1}, {"3/4", 1}, {".", 1}, {"1.2.3", 0},
                 {"-5", 0},   {"1 2", 0}, {"", 0},  {"1//2", 0}};
    for (const Case& c : cases) {
        CGenString s(c.text);
        EXPECT_EQ(s.IsNumeric(), c.numeric) << c.text;
    }
    CGenString none;
    EXPECT_EQ(none.IsNumeric(), 0);

    for (const char* bad : {"-", "+", "/", "*"})
        EXPECT_EQ(CGenString(bad).IsValidExpression(), 0) << bad;
    for (const char* ok : {"", "a", "--", "1"})
        EXPECT_EQ(CGenString(ok).IsValidExpression(), 1) << ok;
    EXPECT_EQ(none.IsValidExpression(), 1);
}

TEST(GenString, CompareAssignAndEdit)
{
    EXPECT_TRUE(CGenString("Waist") == CGenString("WAIST"));
    EXPECT_TRUE(CGenString() == CGenString(""));
    EXPECT_TRUE(CGenString() != CGenString("a"));
    EXPECT_TRUE(CGenString("ab") != CGenString("abc"));

    CGenString a;
    EXPECT_EQ(static_cast<char*>(a), nullptr);
    a = CGenString();
    ASSERT_NE(static_cast<char*>(a), nullptr);  // assignment leaves an allocated empty text
    EXPECT_EQ(a.IsEmpty(), 1);
    a = "front";
    a += " panel";
    EXPECT_STREQ(a, "front panel");
    // The source is the string's own buffer, so releasing that before copying would lose the text.
    a = static_cast<const char*>(a);  // self-assignment through the text
    EXPECT_STREQ(a, "front panel");

    EXPECT_STREQ(a.Right(5), "panel");
    EXPECT_STREQ(a.Right(-3), "");
    EXPECT_STREQ(a.Right(99), "front panel");

    a.SetSize(3);
    EXPECT_STREQ(a, "fro");
    // Growing must not bring back the characters cut off before.
    a.SetSize(6);
    EXPECT_STREQ(a, "fro");
}

TEST(GenString, LengthBeyondStreamLimit)
{
    CGenString s(std::string(300, 'q').c_str());
    EXPECT_EQ(s.GetSize(), 255);  // capped, never wrapped to 44
    EXPECT_EQ(s.GetLength(), 300u);
}

TEST(GenStrArray, DeepCopiesAndFind)
{
    CGenStrArray a;
    EXPECT_EQ(a.GetType(), OBJ_GENSTRARRAY);
    a.AddString("one");
    a.AddString("Two");
    // Copies are made from a pointer, by copy constructor and by assignment over old content;
    // changing the source afterwards must not reach them.
    CGenStrArray b(&a);
    CGenStrArray c(a);
    CGenStrArray d;
    d.AddString("old");
    d = a;
    a[0] = "changed";
    for (CGenStrArray* x : {&b, &c, &d}) {
        ASSERT_EQ(x->GetSize(), 2);
        EXPECT_STREQ(x->GetStr(0), "one");
        EXPECT_NE(x->GetString(1), a.GetString(1));
    }
    EXPECT_EQ(b.Find("two"), 1);
    // The search starts at index 1, so "one" at index 0 is missed.
    EXPECT_EQ(b.Find("one", 1), -1);
    EXPECT_EQ(b.Find("none"), -1);
    b.DeleteAll();
    EXPECT_EQ(b.GetSize(), 0);
}
