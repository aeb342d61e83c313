// Dictionary texts, text items and the names a piece takes from its free texts.
#include <gtest/gtest.h>

#include "import/pipeline/DictionaryText.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

// Gives the tests a dictionary, an outline and the running best name candidate, and passes texts
// through classification and collection in that order.
struct PieceTexts : importtest::StoreTest {
    ImportContour outline;
    void SetUp() override
    {
        StoreTest::SetUp();
        // Words not set here stay null and become empty strings below, which match no text.
        const char* words[DictionaryWordCount] = {};
        words[DictQuantity] = "Quantity";
        words[DictPieceName] = "Piece Name";
        words[DictSizeName] = "Size";
        words[DictMaterial] = "Material";
        words[DictBaseSizeName] = "Sample Size";
        words[DictStyleName] = "Style Name";
        words[DictUnits] = "Units";
        words[DictOrientation] = "Orientation";
        for (int w = 0; w < DictionaryWordCount; ++w)
            ctx.dictionary[w] = words[w] ? words[w] : "";
        outline.layer = 0;
    }
    // Classifies the text before storing it, which may shorten the string to the part after the
    // dictionary word. The returned reference survives later calls because the list holds
    // pointers, but not a clearing of the list.
    ImportPrimitive& Text(const std::string& text, int layer = 0, int code = -1)
    {
        auto p = std::make_unique<ImportPrimitive>();
        p->kind = PrimText;
        p->text = text;
        p->layer = layer;
        p->code = code;
        p->arcValue = 1;
        uint32_t flags = 0;
        double value = 0;
        ClassifyImportText(ctx, p->text, &flags, &value);
        // Collection reads the result from the primitive: the flags travel in the attribute and
        // the number in cy.
        p->attribute = static_cast<int>(flags);
        p->cy = value;
        store.primitives.push_back(std::move(p));
        return *store.primitives.back();
    }
    // Collects the text as recognition does; 1 when it became an item.
    int Collect(ImportPrimitive& p)
    {
        RecognitionItem item;
        // The candidate index is recorded before the item is appended, so it names the place the
        // item is about to take. An appended item must therefore follow at once.
        if (!ItemFromText(ctx, outline, p, item, &bestIndex, &bestScore))
            return 0;
        *AppendRecognitionItem(ctx) = item;
        return 1;
    }
    std::vector<std::string> ItemTexts() const
    {
        std::vector<std::string> t;
        for (const RecognitionItem& item : store.items)
            t.push_back(TextOfItem(item));
        return t;
    }
    // -1 means no candidate yet. Both values run on from text to text, so a test has to reset them
    // whenever it empties the item table.
    int bestIndex = -1, bestScore = -1;
};

TEST_F(PieceTexts, DictionaryWordsMarkTheirTexts)
{
    // The base size is looked up among these names, so "Sample Size M" resolves to index 1.
    store.sizeNames = {"S", "M"};
    // Only a piece name or material is cut down to its value; the other texts stay whole. A number
    // followed by more words, or one as large as 40000, still marks a quantity but counts as 1. An
    // unknown orientation, or a name with nothing after the colon, gets no flag at all.
    struct Case {
        const char* text;
        const char* after;
        uint32_t flags;
        double value;
    } cases[] = {
        {"Piece Name: FRONT", "FRONT", TextPieceName, 0},
        {"piece name=FRONT", "FRONT", TextPieceName, 0},
        {"Piece Name:", "Piece Name:", 0, 0},
        {"Quantity 2", "Quantity 2", TextQuantity, 2},
        {"Quantity 2 pieces", "Quantity 2 pieces", TextQuantity, 1},
        {"Quantity 40000", "Quantity 40000", TextQuantity, 1},
        {"Orientation L", "Orientation L", TextOrientation, 1},
        {"Orientation right", "Orientation right", TextOrientation, 2},
        {"Orientation Lx", "Orientation Lx", 0, 0},
        {"Orientation: One way", "Orientation: One way", TextOrientation, 1},
        {"Orientation: both ways", "Orientation: both ways", TextOrientation, 0},
        {"Material: Denim", "Denim", TextMaterial, 0},
        {"Units Metric", "Units Metric", TextStyle, 0},
        {"Sample Size M", "Sample Size M", TextBaseSizeName, 0},
        {"FRONT", "FRONT", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Starts from a value no case expects, so the cases with no flags prove that the function
        // writes 0 itself.
        uint32_t flags = 99;
        double value = 0;
        ClassifyImportText(ctx, text, &flags, &value);
        EXPECT_EQ(text, c.after) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // These values were left in the context and store by the units and sample size texts of the
    // loop, beside the flags they returned.
    EXPECT_EQ(ctx.detectedUnits, 1);
    EXPECT_EQ(store.unitsText, "Metric");
    EXPECT_EQ(store.baseSizeIndex, -3);  // size 1 (M), known from a text
    EXPECT_EQ(ctx.namesFromLongTexts, 0);
    ctx.dictionary[DictQuantity].clear();
    std::string text = "Quantity 2";
    uint32_t flags = 0;
    double value = 0;
    ClassifyImportText(ctx, text, &flags, &value);
    EXPECT_EQ(flags, 0u) << "an empty word never matches";
}

// The first text of a kind wins, and later ones are swallowed without becoming items.
TEST_F(PieceTexts, AttributeTextsFillTheOutlineOnceAndMakeNoItem)
{
    outline.quantity = 1;
    EXPECT_EQ(Collect(Text("Piece Name: FRONT")), 0);
    EXPECT_EQ(Collect(Text("Piece Name: BACK")), 0);
    EXPECT_EQ(outline.pieceName, "FRONT");
    EXPECT_EQ(Collect(Text("Quantity 2.9")), 0);
    EXPECT_EQ(Collect(Text("Quantity 3")), 0);
    // 2.9 is cut to 2, not rounded, and the later 3 changes nothing.
    EXPECT_EQ(outline.quantity, 2);
    EXPECT_EQ(Collect(Text("Material: ABCDEFGHIJKLMNOPQRST")), 0);
    // The 20 letters are cut to the first 15.
    EXPECT_EQ(outline.material, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Collect(Text("Style Name: Jacket")), 0);
    EXPECT_EQ(store.styleName, "Jacket");
    // The style name goes to the store and not to the outline, so it leaves no flag here.
    EXPECT_EQ(outline.textFlags, TextPieceName | TextQuantity | TextMaterial);
    EXPECT_EQ(Collect(Text("free")), 1);
    EXPECT_EQ(store.itemCount, 1);
}

TEST_F(PieceTexts, FreeTextsCompeteForThePieceName)
{
    // Long-name tier (a text of another layer): the later in sort order wins.
    ctx.namesFromLongTexts = 1;
    Collect(Text("ABCD", 1, 1));
    Collect(Text("BACK", 1, 1));
    EXPECT_EQ(bestIndex, 1);
    // Both texts have four characters. The score is 1004 in this tier and 4 in the short-name
    // tier, so the two tiers lie 1000 apart.
    EXPECT_EQ(bestScore, 1004);
    // Short-name tier (the outline's own layer): the earlier wins.
    bestIndex = bestScore = -1;
    DeleteRecognitionItems(ctx);
    Collect(Text("BACK"));
    Collect(Text("ABCD"));
    EXPECT_EQ(bestIndex, 1);
    EXPECT_EQ(bestScore, 4);
    // 16 characters on the outline's layer, code -1 but layer 1: no tier; still an item.
    bestIndex = bestScore = -1;
    DeleteRecognitionItems(ctx);
    outline.layer = 1;
    EXPECT_EQ(Collect(Text("SIXTEEN CHARS 16", 1)), 1);
    EXPECT_EQ(bestIndex, -1);
    // A unit-detection pass records no candidate.
    ctx.runFlags = 4;
    EXPECT_EQ(Collect(Text("X", 2, 1)), 1);
    EXPECT_EQ(bestIndex, -1);
}

TEST_F(PieceTexts, NamesSizesCodesAndAnnotationsFromFreeTexts)
{
    // In the rows, names = 1 fills only the piece name, 2 also the code, and 3 also the
    // annotation. A taken name loses its trailing colon and blank, so "SLEEVE: " gives "SLEEVE".
    // For sizes, "8" is preferred to "40", and "12345" is never taken.
    struct Case {
        std::vector<std::string> texts;
        int names, sizes;
        const char *name, *code, *annotation, *size;
        // A text that was used leaves the item table; the others stay as ordinary text items in
        // their old order.
        std::vector<std::string> left;
    } cases[] = {
        {{"A12", "FRONT"}, 1, 0, "FRONT", "", "", "", {"A12"}},
        {{"A12", "FRONT"}, 2, 0, "FRONT", "A12", "", "", {}},
        {{"BACK", "ABCD"}, 1, 0, "ABCD", "", "", "", {"BACK"}},
        {{"SLEEVE: ", "SEVENTEEN CHARS..", "---"}, 3, 0, "SLEEVE", "", "SEVENTEEN CHARS..", "", {"---"}},
        {{"40", "8", "2XL"}, 0, 3, "", "", "", "8", {"40", "2XL"}},
        {{"40", "8", "2XL"}, 0, -3, "", "", "", "8", {"40", "2XL"}},
        {{"40", "2XL"}, 0, -3, "", "", "", "40", {"2XL"}},
        {{"12345", "8"}, 0, 13, "", "", "", "8", {"12345"}},
        {{"12345"}, 0, 3, "", "", "", "", {"12345"}},
    };
    for (const Case& c : cases) {
        // A fresh outline is needed for each row, since a name or size kept from the row before
        // would count as already filled.
        outline = ImportContour{};
        DeleteRecognitionItems(ctx);
        store.primitives.clear();
        ctx.namesFromLongTexts = c.names;
        ctx.selectNumberSizeName = c.sizes;
        for (const std::string& t : c.texts)
            Collect(Text(t, 0, 15));
        // The choice is made from the items in the table, so it has to wait until all texts are
        // collected. The best index and score are not passed in and need no reset here.
        SelectPieceTexts(ctx, outline);
        EXPECT_EQ(outline.pieceName, c.name) << c.texts[0];
        EXPECT_EQ(outline.pieceCode, c.code) << c.texts[0];
        EXPECT_EQ(outline.annotation, c.annotation) << c.texts[0];
        EXPECT_EQ(outline.sizeName, c.size) << c.texts[0];
        EXPECT_EQ(ItemTexts(), c.left) << c.texts[0];
        // The flag marks a name from a dictionary text; a name chosen from free texts leaves it
        // clear.
        EXPECT_EQ(outline.textFlags & TextPieceName, 0u);
    }
}

// The long text repeats the name in lower case: it neither replaces the name nor becomes the
// annotation, but stays an item. The code is still free and is filled.
TEST_F(PieceTexts, ADictionaryNameKeepsTheLongTextsFromTakingIt)
{
    ctx.namesFromLongTexts = 3;
    outline.pieceName = "FRONT";
    outline.textFlags = TextPieceName;
    Collect(Text("front", 0, 15));
    Collect(Text("A1", 0, 15));
    SelectPieceTexts(ctx, outline);
    EXPECT_EQ(outline.pieceName, "FRONT");
    EXPECT_EQ(outline.pieceCode, "A1");
    EXPECT_EQ(outline.annotation, "");
    EXPECT_EQ(ItemTexts(), std::vector<std::string>{"front"});
}

}  // namespace
