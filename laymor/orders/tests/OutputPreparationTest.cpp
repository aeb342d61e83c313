// Output preparation: the dictionary's labels and each format's layers from the settings,
// the layer of an internal, labelled texts, arc sections, arcs from their chords and the
// correction of points by a grid.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "import/settings/ImportSettings.h"
#include "laymor/orders/OutputPreparation.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

using namespace laymor;

namespace {

using OutputPreparationTest = laymortest::MarkerTest;

// Runs from a long label through three formats. The 40-character entry must come back as its first
// 31 characters, and a key with no entry must give its built-in word. Format 1 reads its layers
// from section "DXF".
TEST_F(OutputPreparationTest, LabelsAndLayersComeFromTheirSectionsOrTheirDefaults)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Dictionary", "PieceCode", std::string(40, 'c'));
    platform::WriteProfileString(platform::kVelmoraIni, "DXF", "LayerNotches", "40");
    LoadExportDictionary();
    EXPECT_EQ(OutputPreparation().dictionary[DictPieceCode], std::string(31, 'c'));
    EXPECT_EQ(OutputPreparation().dictionary[DictBaseSizeName], "Sample Size");
    LoadExportLayers(1);
    EXPECT_EQ(OutputPreparation().layers[LayerNotches], "40");
    // Formats 2 and 8 number their layers by position, so index 0 gives "1" and index 4 gives "5".
    // Each load has to replace the whole table, or layers of the format loaded before would
    // remain.
    for (int format : {2, 8}) {
        LoadExportLayers(format);
        for (int i = 0; i < ExportLayerCount; ++i)
            EXPECT_EQ(OutputPreparation().layers[static_cast<std::size_t>(i)], std::to_string(i + 1));
    }
}

// The labels Laymor writes are read under the same keys, with the same defaults, as the
// import reads them back with.
TEST_F(OutputPreparationTest, EveryDictionaryWordIsReadUnderTheImportsKeyAndDefault)
{
    // Nothing has been written to the section yet, so this first round compares the defaults
    // alone.
    LoadExportDictionary();
    for (int i = 0; i < DictionaryWordCount; ++i)
        EXPECT_EQ(OutputPreparation().dictionary[static_cast<std::size_t>(i)],
                  ImportSetting(DictionarySection, DictionaryWordKeys[i].key).def)
            << DictionaryWordKeys[i].key;
    // A different word for each key exposes two keys that are swapped: entry 3 has to read back
    // "W3" and no other word.
    for (int i = 0; i < DictionaryWordCount; ++i)
        platform::WriteProfileString(platform::kVelmoraIni, "Dictionary", DictionaryWordKeys[i].key,
                                     "W" + std::to_string(i));
    // The expectations look at the loaded table and not at the settings, so the new words need a
    // second load.
    LoadExportDictionary();
    for (int i = 0; i < DictionaryWordCount; ++i)
        EXPECT_EQ(OutputPreparation().dictionary[static_cast<std::size_t>(i)], "W" + std::to_string(i))
            << DictionaryWordKeys[i].key;
    // The layers get the same check: format 5 must take them from section "AAMA", in the order of
    // ExchangeLayerKeys.
    for (int i = 0; i < ExportLayerCount; ++i)
        platform::WriteProfileString(platform::kVelmoraIni, "AAMA", ExchangeLayerKeys[i].key,
                                     "L" + std::to_string(i));
    LoadExportLayers(5);
    for (int i = 0; i < ExportLayerCount; ++i)
        EXPECT_EQ(OutputPreparation().layers[static_cast<std::size_t>(i)], "L" + std::to_string(i))
            << ExchangeLayerKeys[i].key;
}

// The format 5 table is loaded once and stays while the format passed to GetInternalLayer changes.
// Format 4 prefers the button's own toolLayer and format 5 ignores it. With toolLayer at -1,
// format 4 falls back to 13 although modeCode is still 20, so the layer does not come from
// modeCode.
TEST_F(OutputPreparationTest, ADrillButtonGoesToItsOwnLayerOrTheDrillHolesLayer)
{
    LoadExportLayers(5);
    InternalObject button;
    button.kind = InternalButton;
    button.modeCode = 20;
    button.toolLayer = 20;
    EXPECT_EQ(GetInternalLayer(4, button), "20");
    EXPECT_EQ(GetInternalLayer(5, button), "13") << "AAMA goes by kind";
    button.toolLayer = -1;
    EXPECT_EQ(GetInternalLayer(4, button), "13");
    InternalObject grain;
    grain.kind = InternalBaseLine;
    EXPECT_EQ(GetInternalLayerByKind(grain), "7");
}

// The prefix is the length of everything before the value: "Size" has 4 characters and ": " adds
// 2, which makes 6. An empty label drops the colon too, so the prefix is 0.
TEST_F(OutputPreparationTest, ALabelledTextIsTrimmedAndAnEmptyValueGivesNone)
{
    std::string text;
    int prefix = -1;
    EXPECT_EQ(MakeLabelledText(text, &prefix, "  Size  ", " 42 "), 1);
    EXPECT_EQ(text, "Size: 42");
    EXPECT_EQ(prefix, 6);
    EXPECT_EQ(MakeLabelledText(text, &prefix, "", " 42 "), 1);
    EXPECT_EQ(text, "42");
    EXPECT_EQ(prefix, 0);
    // A value of blanks alone counts as empty. The call returns 0 and must also clear the "42"
    // that the previous call left in text.
    EXPECT_EQ(MakeLabelledText(text, &prefix, "Size", "   "), 0);
    EXPECT_EQ(text, "");
}

TEST_F(OutputPreparationTest, ArcSectionsSkipFlatAndOutOfRangeOnes)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    // The first arc is too flat at 0.0005, the second ends at point 9, which a rectangle does not
    // have, and only the third can be used. Its negative sign must not make it count as flat.
    ArcBlock arcs = {{0, 2, 0.0005}, {1, 9, 3.0}, {1, 3, -2.0}};
    // A negative cursor starts the search at the first arc.
    int cursor = -5, from = 0, to = 0;
    GetNextArcSection(&arcs, &cursor, &from, &to, piece);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    // The cursor stays on the arc that was found, so the caller steps it on before asking again.
    // Past the last arc, from becomes -2 as the end mark.
    ++cursor;
    GetNextArcSection(&arcs, &cursor, &from, &to, piece);
    EXPECT_EQ(from, -2);
    FreePieceRecord(piece, 1);
}

TEST_F(OutputPreparationTest, AnArcOfHalfTheChordIsCentredOnItsMiddle)
{
    double cx, cy, a0, a1;
    EXPECT_EQ(ArcFromChord(0, 0, 2, 0, 1, &cx, &cy, &a0, &a1), 1);
    EXPECT_NEAR(cx, 1, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);
    // The chord is 2 long, so no circle with a radius below 1 can reach both ends, and the call
    // reports 0.
    EXPECT_EQ(ArcFromChord(0, 0, 2, 0, 0.5, &cx, &cy, &a0, &a1), 0);
    // The centre lies sqrt(r * r - 1) from the chord's middle, here sqrt(2 - 1) = 1.
    EXPECT_EQ(ArcFromChord(0, 0, 2, 0, std::sqrt(2.0), &cx, &cy, &a0, &a1), 1);
    EXPECT_NEAR(cy, -1, 1e-12) << "a positive radius lies right of the chord";
}

TEST_F(OutputPreparationTest, APointOnAGridLineTakesThatColumnsOffset)
{
    CorrectionGrid g;
    // x = 20 is one step of 10 past x0, yet the entry used is dx[2] = 1.0, which gives 21. An
    // exact grid line must not blend in a neighbour such as dx[3] = 1.5.
    g.x0 = 10;
    g.sx = 10;
    g.xmax = 30;
    g.dx = {{0.0}, {0.5}, {1.0}, {1.5}, {2.0}, {2.5}};
    g.dy = {{0.0}, {0.0}, {0.0}, {0.0}, {0.0}, {0.0}};
    double x = 20, y = 3;
    CorrectPoint(&x, &y, PlacementTransform{}, 0, 1, g);
    EXPECT_NEAR(x, 21.0, 1e-9) << "column 2 at x = 20 adds dx[2] unchanged";
    EXPECT_NEAR(y, 3, 1e-12);
}

}  // namespace
