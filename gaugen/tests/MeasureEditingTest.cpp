// The writes of the Measure Server on the database: a pattern's values copied, changed in a
// unit and written back in centimetres; two users of one file; a locked file; sizes and
// measures created and attached, all or nothing; names stored as typed.
#include <cmath>

#include "gaugen/db/ValueText.h"
#include "gaugen/testing/GaugenTest.h"

namespace gaugen {
namespace {

using testing::GaugenTest;
using Change = CMeasureDatabase::ValueChange;

// The sample's Germany, women's dresses, size format "36,38,40,42,44".
constexpr std::int32_t kGermany = 1, kDresses = 1, kFormat = 1;

// Reads a value straight from the file, in centimetres and for pattern type 1. A missing row and a
// NULL value both give NAN, which equals nothing, so a comparison with any expected number fails.
double Stored(platform::db::Connection& db, std::int32_t size, std::int32_t measure,
              std::int32_t country = kGermany)
{
    auto s = db.Prepare("SELECT Value FROM MeasureValues WHERE CountryId = :c AND PatternTypeId = 1 AND "
                        "SizeId = :s AND MeasureId = "
                        ":m;");
    s.Bind(":c", std::int64_t{country});
    s.Bind(":s", std::int64_t{size});
    s.Bind(":m", std::int64_t{measure});
    return s.Next() == platform::db::Statement::Step::Row && !s.IsNull(0) ? s.Double(0) : NAN;
}

// A statement that fails gives -1, so it cannot pass for a count of 0 where a test expects no
// rows.
int Count(platform::db::Connection& db, platform::db::SqlText sql)
{
    auto s = db.Prepare(sql);
    return s.Next() == platform::db::Statement::Step::Row ? static_cast<int>(s.Int(0)) : -1;
}

// Joins the whole schema into one string for a comparison before and after. The inner query fixes
// the order, and group_concat skips the NULL sql of the indexes SQLite makes itself.
std::string Schema(platform::db::Connection& db)
{
    auto s = db.Prepare("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name);");
    return s.Next() == platform::db::Statement::Step::Row ? s.Text(0) : std::string();
}

// The change of one value of a copy to a typed text.
Change Typed(const std::vector<CMeasureDatabase::WorkingValue>& copy, std::int32_t size, std::int32_t measure,
             double centimetres)
{
    // The change keeps the value as the copy read it, in the unit of the copy, next to the new
    // value, which is in centimetres whatever the unit.
    for (const auto& v : copy)
        if (v.sizeId == size && v.measureId == measure)
            return {v.sizeId, v.measureId, v.sizeName, v.measureName, v.value, centimetres};
    // The fatal checks of GoogleTest return without a value and cannot be used in a function that
    // returns one, so the failure is recorded here and an empty change goes back.
    ADD_FAILURE() << "no value " << size << "/" << measure;
    return {};
}

TEST(ValueTextTest, TextsTypedInEachUnitReadAsCentimetres)
{
    struct Case {
        int code;
        bool fractions;
        const char* text;
        double cm;
    };
    // "12 3/8" inches is 12.375 * 2.54 = 31.4325 cm. With fractions on, a comma may part the whole
    // number from the fraction, as in "12,3/8"; with fractions off it is a decimal comma, as in
    // "92,5".
    const Case cases[] = {
        {0, false, "925", 92.5},   {1, false, "92.5", 92.5},     {1, false, " 92,5 ", 92.5},
        {2, false, "36.5", 92.71}, {2, true, "12 3/8", 31.4325}, {2, true, "12,3/8", 31.4325},
        {2, true, "3/8", 0.9525},  {2, true, "36", 91.44},       {3, false, "3", 91.44},
        {4, false, "1", 91.44},    {5, false, "0.925", 92.5},    {1, false, "0", 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> cm = CentimetresFromText(c.text, {c.code, c.fractions});
        ASSERT_TRUE(cm) << c.text;
        EXPECT_NEAR(*cm, c.cm, 1e-9) << c.text;
    }
    // Much of this would pass a plain strtod: "nan", "inf", "1e3", "0x10" and signed numbers. "12
    // 3/0" would divide by zero and "1e999" overflows. Each text is tried with and without
    // fractions, so neither way of reading may accept it.
    for (const char* bad : {"abc", "nan", "inf", "1e999", "1e3", "-3", "+3", "12 3/0", "", " ", "1.2.3", "3/",
                            "12 3/8x", "0x10", "99999999999999999999"})
        for (const bool fractions : {false, true})
            EXPECT_FALSE(CentimetresFromText(bad, {2, fractions})) << bad;
    // Shown back as the unit writes it.
    EXPECT_EQ(ValueText(31.4325 / 2.54, {2, true, 3}), "12,3/8");
    EXPECT_EQ(ValueText(92.5, {1, false}), "92.5");
    EXPECT_EQ(ValueText(925.0, {0, false}), "925");
}

// Runs the whole path of an edit for each unit: copy, typed text, centimetres, write, and a second
// copy. The cases share one file, so each starts from the value the case before it stored.
TEST_F(GaugenTest, ChangedValuesAreWrittenBackInCentimetresFromEveryUnit)
{
    struct Case {
        int code;
        bool fractions;
        const char* typed;
        double stored;
    };
    const Case cases[] = {{0, false, "925", 92.5},      {1, false, "92.5", 92.5}, {2, false, "36.5", 92.71},
                          {2, true, "12 3/8", 31.4325}, {3, false, "3", 91.44},   {4, false, "1", 91.44},
                          {5, false, "0.925", 92.5}};
    MakeDatabase();
    auto look = Look();
    for (const Case& c : cases) {
        auto db = Open(DbPath());
        const ValueUnits units{c.code, c.fractions};
        auto copy = db->CopyPatternValues(kGermany, kDresses, UnitFactor(c.code), kFormat);
        ASSERT_TRUE(copy);
        ASSERT_EQ(copy->size(), 5u * 12u);
        // The waist is the neighbour of the edited bust in the same size; it is read before the
        // write to show afterwards that it did not move.
        const double waist = Stored(*look, 3, 2);
        const auto cm = CentimetresFromText(c.typed, units);
        ASSERT_TRUE(cm) << c.typed;
        auto outcome =
            db->ApplyValueChanges(kGermany, kDresses, UnitFactor(c.code), {Typed(*copy, 3, 1, *cm)});
        ASSERT_TRUE(outcome) << c.code;
        // The second case writes 92.5 over the 92.5 of the first, so a change counts as written
        // even when it leaves the stored number the same.
        EXPECT_EQ(outcome->written, 1);
        EXPECT_TRUE(outcome->changedMeanwhile.empty());
        EXPECT_NEAR(Stored(*look, 3, 1), c.stored, 1e-9) << c.typed;
        // Only the changed value is written.
        EXPECT_EQ(Stored(*look, 3, 2), waist);
        EXPECT_EQ(Stored(*look, 3, 1, 2), 92.5);
        // Read back in the same unit, the value shows as it was typed.
        auto again = db->CopyPatternValues(kGermany, kDresses, UnitFactor(c.code), kFormat);
        ASSERT_TRUE(again);
        // Typed is used here just to find the value in the new copy; its 0 is not written
        // anywhere. Binding a member of the returned object to a const reference keeps that object
        // alive until the end of the block.
        const auto& bust = Typed(*again, 3, 1, 0).read;
        ASSERT_TRUE(std::holds_alternative<double>(bust));
        if (c.fractions)
            EXPECT_EQ(ValueText(std::get<double>(bust), {2, true, 3}), "12,3/8");
        else
            EXPECT_NEAR(std::get<double>(bust) * UnitFactor(c.code), c.stored, 1e-9);
    }
    EXPECT_TRUE(errors.empty());
}

// Both users copy while bust 40 is 92, then save one after the other. The later save must not
// overwrite the earlier one, yet its other changes still go through.
TEST_F(GaugenTest, TwoUsersOfOneFileKeepEachOthersChanges)
{
    MakeDatabase();
    auto first = Open(DbPath()), second = Open(DbPath());
    auto a = first->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    auto b = second->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    ASSERT_TRUE(a && b);
    // Each copy is its connection's own: the second copy, made in inches, leaves the first's.
    auto inches = second->CopyPatternValues(kGermany, kDresses, 2.54, kFormat);
    ASSERT_TRUE(inches);
    // The working copy is rebuilt in centimetres, so b again fits the factor 1.0 of the later
    // save. This has to happen before the first user writes, or b would already hold the new bust.
    b = second->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    EXPECT_EQ(first->Call("WorkingValues", {})->rows.size(), 60u);
    auto outcome = first->ApplyValueChanges(kGermany, kDresses, 1.0, {Typed(*a, 3, 1, 95.0)});
    ASSERT_TRUE(outcome);
    // The second user changed the same bust and the waist from the older copy.
    outcome =
        second->ApplyValueChanges(kGermany, kDresses, 1.0, {Typed(*b, 3, 1, 90.0), Typed(*b, 3, 2, 71.0)});
    ASSERT_TRUE(outcome);
    // The second user read bust as 92 but 95 is stored by now, so that change is left out and
    // named by measure and size. The waist still has the value that was read and is written, which
    // makes one.
    EXPECT_EQ(outcome->written, 1);
    EXPECT_EQ(outcome->changedMeanwhile, std::vector<std::string>{"Bust, 40"});
    auto look = Look();
    EXPECT_EQ(Stored(*look, 3, 1), 95.0);
    EXPECT_EQ(Stored(*look, 3, 2), 71.0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(GaugenTest, ALockedFileIsReadButNothingIsWrittenIntoIt)
{
    MakeDatabase();
    auto db = Open(DbPath());
    auto writer = Look();
    // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the rollback, so other
    // connections can go on reading but cannot write.
    ASSERT_TRUE(
        writer->RunScript("BEGIN IMMEDIATE; UPDATE Countries SET CountryName = 'Held' WHERE CountryId = 2;"));
    // Reads and the working copy go on.
    auto copy = db->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    ASSERT_TRUE(copy);
    EXPECT_EQ(db->StandardMeasure(kGermany, kDresses, 3, 1), 92.0);
    // Nothing may be reported up to here, so that the four errors counted below belong to the four
    // writes.
    ASSERT_TRUE(errors.empty());
    EXPECT_FALSE(db->ApplyValueChanges(kGermany, kDresses, 1.0, {Typed(*copy, 3, 1, 99.0)}));
    EXPECT_FALSE(db->CreateSize("46", kFormat));
    EXPECT_EQ(db->AddSizeToPattern(2, 2, 6), CMeasureDatabase::AddResult::Failed);
    EXPECT_FALSE(db->CreateMeasure("Knee", "knee.png", "/x/knee.png", ""));
    ASSERT_EQ(errors.size(), 4u);
    for (const auto& e : errors) {
        // 5 is SQLite's code for a database that is busy.
        EXPECT_EQ(e.code, 5);
        EXPECT_NE(ComErrorText(e.code, e.description).find("Run-time error '5 (5)'\n\ndatabase is locked"),
                  std::string::npos)
            << e.description;
    }
    ASSERT_TRUE(writer->RunScript("ROLLBACK;"));
    EXPECT_EQ(Stored(*writer, 3, 1), 92.0);
    EXPECT_EQ(Count(*writer, "SELECT count(*) FROM Sizes;"), 8);
    // CreateMeasure writes a picture row as well as the measure, so the images are counted to show
    // that no half of it got in.
    EXPECT_EQ(Count(*writer, "SELECT count(*) FROM Images;"), 0);
}

TEST_F(GaugenTest, SizesAndMeasuresAttachToAPatternOnceWithARowForEachOther)
{
    MakeDatabase();
    auto db = Open(DbPath());
    auto look = Look();
    // A country without any values, needed for the case of a pair that has no measures yet.
    ASSERT_TRUE(look->RunScript("INSERT INTO Countries (CountryId, CountryName) VALUES (3, 'France');"));
    using R = CMeasureDatabase::AddResult;
    // A new size of the format joins Germany's dresses: one row per measure of the pair.
    const auto size = db->CreateSize("46", kFormat);
    ASSERT_TRUE(size);
    EXPECT_EQ(db->AddSizeToPattern(kGermany, kDresses, *size), R::Added);
    // The sample ends at size 8, so the new size is 9. It gets 12 rows, one for each measure the
    // pair already has.
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM MeasureValues WHERE SizeId = 9 AND CountryId = 1;"), 12);
    auto crosstab = db->CallCrosstab("AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab",
                                     {{"countryidprm", kGermany},
                                      {"patternidprm", kDresses},
                                      {"unitsprm", 1.0},
                                      {"sizetypeidprm", kFormat}});
    ASSERT_TRUE(crosstab);
    EXPECT_EQ(crosstab->sizeNames.back(), "46");
    // Its values are empty until one is typed; an empty value is written like any other.
    auto copy = db->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    ASSERT_TRUE(copy);
    const Change waist46 = Typed(*copy, *size, 2, 78.0);
    // The rows of a newly attached size exist with a NULL value, which the copy shows as an empty
    // value and not as 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(waist46.read));
    auto outcome = db->ApplyValueChanges(kGermany, kDresses, 1.0, {waist46});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->written, 1);
    EXPECT_EQ(Stored(*look, *size, 2), 78.0);
    // Attached again: refused, nothing added.
    EXPECT_EQ(db->AddSizeToPattern(kGermany, kDresses, *size), R::AlreadyThere);
    EXPECT_EQ(db->AddMeasureToPattern(kGermany, kDresses, 1), R::AlreadyThere);
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM MeasureValues WHERE SizeId = 9;"), 12);
    // A pair without measures gets one placeholder row; a measure then joins every size.
    EXPECT_EQ(db->AddSizeToPattern(3, kDresses, 1), R::Added);
    // The placeholder carries measure -1 and records that the size belongs to the pair although
    // there is no measure to make rows for.
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM MeasureValues WHERE CountryId = 3 AND MeasureId = -1;"), 1);
    EXPECT_EQ(db->AddSizeToPattern(3, kDresses, 2), R::Added);
    const auto measure = db->CreateMeasure("Knee girth", "knee.png", "/pictures/knee.png", "Round the knee");
    ASSERT_TRUE(measure);
    EXPECT_EQ(db->AddMeasureToPattern(3, kDresses, *measure), R::Added);
    // The new measure is number 13 and gets one row for each of the two sizes attached before it.
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM MeasureValues WHERE CountryId = 3 AND MeasureId = 13;"), 2);
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM Measures JOIN Images ON ImageId = MeasureImageId WHERE "
                           "MeasureName = 'Knee girth' AND ImagePath = '/pictures/knee.png';"),
              1);
    EXPECT_TRUE(errors.empty());
}

// The picture and the measure are written as one unit, so a measure that is refused must take its
// picture row back with it.
TEST_F(GaugenTest, AMeasureThatCannotBeAddedLeavesNoPictureRowBehind)
{
    MakeDatabase();
    auto db = Open(DbPath());
    // The name is taken: the picture row written first goes with the refused measure.
    EXPECT_FALSE(db->CreateMeasure("Bust", "bust.png", "/pictures/bust.png", ""));
    ASSERT_EQ(errors.size(), 1u);
    // This is the extended code: 2067 is 19 + 8 * 256, a constraint failure of the UNIQUE kind.
    EXPECT_EQ(errors[0].code, 2067);  // a UNIQUE constraint
    auto look = Look();
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM Images;"), 0);
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM Measures;"), 12);
    // A size named twice in one format is refused the same way.
    EXPECT_FALSE(db->CreateSize("40", kFormat));
    EXPECT_EQ(Count(*look, "SELECT count(*) FROM Sizes;"), 8);
}

TEST_F(GaugenTest, OddNamesAreStoredAndShownAsTyped)
{
    const std::string names[] = {"38'); DROP TABLE Sizes;--", "O'Neil \"waist\"", "%_",
                                 std::string(10000, 'x'),
                                 "Brustumfang \xc3\xbc\xc3\x9f \xe8\x83\xb8\xe5\x9b\xb4"};
    MakeDatabase();
    auto look = Look();
    const std::string before = Schema(*look);
    auto db = Open(DbPath());
    int n = 0;
    for (const std::string& name : names) {
        // The first name gets " m" added for the measure, so there the size and the measure carry
        // different names; in the other rounds they share one.
        const std::string measureName = name + (n ? "" : " m");
        const auto size = db->CreateSize(name, kFormat);
        const auto measure = db->CreateMeasure(measureName, name + ".png", "/p/" + name, name);
        ASSERT_TRUE(size && measure);
        EXPECT_EQ(db->AddSizeToPattern(kGermany, kDresses, *size), CMeasureDatabase::AddResult::Added);
        EXPECT_EQ(db->AddMeasureToPattern(kGermany, kDresses, *measure), CMeasureDatabase::AddResult::Added);
        EXPECT_EQ(db->SizeNameById(*size, kFormat), name);
        EXPECT_EQ(db->LookupNameById("MeasureNameByMeasureId", *measure), measureName);
        EXPECT_EQ(db->LookupNameById("MeasureDescriptionByMeasureId", *measure), name);
        // Each round renames the same country, so the new name replaces the odd name of the round
        // before.
        ASSERT_TRUE(db->RenameLookupRow(sql::LookupTable::Countries, 2, name));
        EXPECT_EQ(db->LookupNameById("CountryNameByCountryId", 2), name);
        ++n;
    }
    auto copy = db->CopyPatternValues(kGermany, kDresses, 1.0, kFormat);
    ASSERT_TRUE(copy);
    // Sizes and measures were attached in turn and still fill the grid. The first round makes 6 *
    // 13 = 78 values, the second 7 * 14 = 98, and the fifth 10 * 17 = 170. A size that missed an
    // earlier new measure would leave the count short.
    EXPECT_EQ(copy->size(), (5u + 5u) * (12u + 5u));
    EXPECT_EQ(Schema(*look), before);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace gaugen
