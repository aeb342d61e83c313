/*
 * Checks how texts of pattern exchange files become values: layer names become slot indexes, rule
 * references become numbers and names, labelled texts give up what follows the label. The layer
 * test writes settings into a test environment, loads tables from them and looks names up. The
 * other two tests call plain parsers that take their input as text and, for several values, fill
 * outputs passed by pointer.
 */
#include <gtest/gtest.h>

#include "import/formats/ExchangeLayout.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"

namespace {

TEST(ExchangeLayout, LayerNamesMatchWithoutBlanksAndCaseTheLowerSlotWinning)
{
    platform::testing::TestEnv env{"import-test"};
    // Written before the tables are loaded, since they take their names from it. Once blanks and
    // case are dropped both values are OUTLINE, which gives the lookup two slots to choose from.
    env.Write("velmora.ini", "[ASTM]\nLayerBoundaryLine=Out line\nLayerInternalLines=OUTLINE\n");
    const auto table = load_exchange_layers("ASTM", ExchangeLayerCount);
    ASSERT_EQ(table.size(), 21u);
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {" 2 5 ", ExchangeLayerQualityLine},  // the ASTM default of the quality line
        {"15", ExchangeLayerAnnotation},
        {"outline", ExchangeLayerBoundary},  // two slots hold it: the lower index
        {"\t8\r\n", 0},                      // the default was replaced
        {"84", ExchangeLayerValidationCurves},
        {"", 0},
        {"nowhere", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange_layer_index(table, c.name), c.index) << "'" << c.name << "'";
    const auto aama = load_exchange_layers("AAMA", AamaLayerCount);
    EXPECT_EQ(exchange_layer_index(aama, "15"), ExchangeLayerQualityLine);
    EXPECT_EQ(exchange_layer_index(aama, "25"), 0);
}

TEST(ExchangeLayout, GradeRuleReferences)
{
    struct Case {
        const char* text;
        bool ok;
        int number;
        const char* name;
    } cases[] = {
        {"#12", true, 12, ""},
        {"# 12", true, 12, ""},
        {"#\t12 ", true, 12, ""},
        {"#12, BUST", true, 12, "BUST"},
        {"# -3 ,\tA B", true, -3, "A B"},
        {"#12a", false, 0, ""},
        {"#", false, 0, ""},
        {"12", false, 0, ""},
        {"#+7", true, 7, ""},
    };
    for (const Case& c : cases) {
        int n = 0;
        // The question mark shows that a reference without a name has its output cleared, not left
        // as it was.
        std::string name = "?";
        EXPECT_EQ(parse_rule_reference(c.text, &n, &name), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.number) << c.text;
            EXPECT_EQ(name, c.name) << c.text;
        }
    }
}

TEST(ExchangeLayout, LabelledTextsAndTheirValues)
{
    std::string v;
    EXPECT_TRUE(exchange_label_value("piece name:: \tFRONT", "Piece Name", &v));
    EXPECT_EQ(v, "FRONT");
    EXPECT_FALSE(exchange_label_value("Size:", "Size", &v)) << "two characters longer than the label";
    EXPECT_TRUE(exchange_label_value("Size:M", "Size", &v));
    EXPECT_EQ(v, "M");
    int a = 0, b = 0;
    for (const char* q : {"2 1", "2, 1", "-2,-1"}) {
        parse_quantity_value(q, &a, &b);
        EXPECT_EQ(a, 2) << q;
        EXPECT_EQ(b, 1) << q;
    }
    // b still holds 1 from the loop, so the 0 proves that a missing second number is written.
    parse_quantity_value("3", &a, &b);
    EXPECT_EQ(b, 0);
    // Rotations are brought into one turn: -90 + 360 = 270 and 450 - 360 = 90.
    EXPECT_EQ(parse_rotation_value("-90"), 270);
    EXPECT_EQ(parse_rotation_value("450"), 90);
    EXPECT_EQ(parse_tilt_value("95"), 0);
    EXPECT_EQ(parse_tilt_value("-30"), 30);
    EXPECT_EQ(parse_flip_value("x"), 1);
    EXPECT_EQ(parse_flip_value("Y axis"), 2);
    EXPECT_EQ(parse_flip_value("no"), 0);
    EXPECT_EQ(parse_fold_value("yes"), 1);
    EXPECT_EQ(parse_fold_value("No"), 0);
}

}  // namespace
