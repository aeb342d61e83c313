// Styles, persons, values and pictures stored, read, changed and removed, each change
// whole or not at all.
#include "fitora/tests/FitoraTestDb.h"

namespace fitora::testing {
namespace {

// All cases go into one database, so the counts after the loop are sums over the cases. The
// expected rows put "back" before "hip" although the style names them the other way round.
TEST_F(DatabaseTest, StoringAStyleAddsItsNamedVariablesInCentimetresAndRelatesThem)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, double>> variables;
        int unit;
        Rows stored;
    };
    // Variables named by a plain number get no row. The unit cases end at the same length: 25.4 mm
    // / 10 and 1 inch * 2.54 are both 2.54 cm.
    const Case cases[] = {
        {"no named variable", {{"2", 2.0}, {"0.5", 0.5}}, CUnitInputOutput::kCentimetres, {}},
        {"a number first, then two names",
         {{"3", 3.0}, {"hip", 96.0}, {"back", 40.0}},
         CUnitInputOutput::kCentimetres,
         {{"back", 40.0}, {"hip", 96.0}}},
        {"millimetres", {{"cuff", 25.4}}, CUnitInputOutput::kMillimetres, {{"cuff", 2.54}}},
        {"inches", {{"cuff", 1.0}}, CUnitInputOutput::kInches, {{"cuff", 2.54}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto style = Style(c.variables, c.unit);
        const long id = db.StoreFile("/styles/s" + std::to_string(++n) + ".cus", style.get());
        ASSERT_GT(id, 0);
        EXPECT_EQ(db.GetFileName(id), "s" + std::to_string(n));
        const Rows rows = Values(id);
        ASSERT_EQ(rows.size(), c.stored.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].first, c.stored[i].first);
            EXPECT_NEAR(rows[i].second, c.stored[i].second, 1e-12);
        }
    }
    // 0 + 2 + 1 + 1 named variables over the four cases, each with one relation to its style.
    EXPECT_EQ(Counts()["Dimensions"], 4);
    EXPECT_EQ(Counts()["FileDimensionRelations"], 4);
    // Two styles with a variable of one name have a dimension each.
    auto again = Style({{"hip", 90.0}});
    const long other = db.StoreFile("/styles/other.cus", again.get());
    EXPECT_EQ(Values(other), (Rows{{"hip", 90.0}}));
    // "hip" was already stored by the second case; sharing its row would have left the count at 4.
    EXPECT_EQ(Counts()["Dimensions"], 5);
    EXPECT_TRUE(Messages().empty());
}

// The row counts are taken between the two calls, so a refused call that had already added a row
// to a counted table would show.
TEST_F(DatabaseTest, APathStoredOnceIsRefusedTheSecondTimeWithNothingAdded)
{
    auto style = Style({{"hip", 96.0}});
    ASSERT_GT(db.StoreFile("/styles/a.cus", style.get()), 0);
    const auto before = Counts();
    EXPECT_EQ(db.StoreFile("/styles/a.cus", style.get()), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"File name exists in db, please choose another name!"});
    EXPECT_EQ(Counts(), before);
}

// Another writer's rows between the style's own dimensions: each relation still names the
// dimension its own row was given.
TEST_F(DatabaseTest, RelationsNameEachDimensionByTheIdItsOwnRowGot)
{
    // Each dimension the style inserts is followed at once by a 'foreign' one, so the ids of a, b
    // and c are not consecutive. Code that counted up from the first id would relate the style to
    // a 'foreign' row and read -5. The WHEN condition keeps the trigger from answering its own
    // insert.
    ASSERT_TRUE(
        Other()->RunScript("CREATE TRIGGER Interleave AFTER INSERT ON Dimensions WHEN "
                           "NEW.DimensionName <> 'foreign' BEGIN INSERT INTO Dimensions (DimensionName, "
                           "DimensionDefaultValue) VALUES ('foreign', -5); END;"));
    auto style = Style({{"a", 1.0}, {"b", 2.0}, {"c", 3.0}});
    const long id = db.StoreFile("/styles/a.cus", style.get());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Values(id), (Rows{{"a", 1.0}, {"b", 2.0}, {"c", 3.0}}));
    // A person's values are reached through the same dimensions, so a wrong id would show here as
    // well.
    const long person = db.AddPersonToFile(id, "Ann");
    EXPECT_EQ(Values(id, person), (Rows{{"a", 1.0}, {"b", 2.0}, {"c", 3.0}}));
}

// An operation that fails at a later step leaves nothing of its earlier steps.
TEST_F(DatabaseTest, AnOperationThatFailsPartwayLeavesTheDatabaseAsItWas)
{
    // The style needs dimensions and a picture before any trigger exists: without them, adding a
    // person would not reach the inserts into DimValues and PersonImageRelations that the cases
    // refuse.
    auto style = Style({{"hip", 96.0}, {"waist", 70.0}});
    const long kept = db.StoreFile("/styles/kept.cus", style.get());
    const long person = db.AddPersonToFile(kept, "Ann");
    ASSERT_GT(person, 0);
    ASSERT_GT(db.AddFileImage(kept, "/pictures/kept.jpg"), 0);

    // run gives true when the operation reports its failure, which is -1 for storing or adding and
    // 0 for removing.
    struct Case {
        const char* what;
        SqlText trigger;
        std::function<bool(CDBDatabase&)> run;
    };
    // RAISE(ABORT) undoes only the statement that fired the trigger. Rows written by earlier
    // statements of the operation go only if the operation rolls them back itself, which is what
    // the counts check.
    const Case cases[] = {
        {"storing a style, its relations refused",
         "CREATE TRIGGER Refuse BEFORE INSERT ON FileDimensionRelations BEGIN SELECT RAISE(ABORT, 'disk "
         "full'); END;",
         [&](CDBDatabase& d) { return d.StoreFile("/styles/new.cus", style.get()) == -1; }},
        {"adding a person, its values refused",
         "CREATE TRIGGER Refuse BEFORE INSERT ON DimValues BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         [&](CDBDatabase& d) { return d.AddPersonToFile(kept, "Bob") == -1; }},
        {"adding a person, its picture refused",
         "CREATE TRIGGER Refuse BEFORE INSERT ON PersonImageRelations BEGIN SELECT RAISE(ABORT, 'disk "
         "full'); END;",
         [&](CDBDatabase& d) { return d.AddPersonToFile(kept, "Bob") == -1; }},
        {"removing a style, its client rows refused",
         "CREATE TRIGGER Refuse BEFORE DELETE ON Files BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         [&](CDBDatabase& d) { return d.RemoveFile(kept) == 0; }},
        {"removing a person, its values refused",
         "CREATE TRIGGER Refuse BEFORE DELETE ON DimValues BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         [&](CDBDatabase& d) { return d.RemovePersonFromFile(kept, person) == 0; }},
        {"a picture, its relation refused",
         "CREATE TRIGGER Refuse BEFORE INSERT ON FileImageRelations BEGIN SELECT RAISE(ABORT, 'disk full'); "
         "END;",
         [&](CDBDatabase& d) { return d.AddFileImage(kept, "/pictures/b.jpg") == -1; }},
    };
    // Taken once for all cases, so something left behind by one case also fails the later ones.
    const auto before = Counts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check for exactly one message below is meant for this case alone.
        platform::headless::Reset();
        ASSERT_TRUE(Other()->RunScript(c.trigger));
        EXPECT_TRUE(c.run(db));
        EXPECT_EQ(Counts(), before);
        ASSERT_EQ(Messages().size(), 1u);
        // The message must carry the database's own reason, here the text given to RAISE.
        EXPECT_NE(Messages()[0].find("disk full"), std::string::npos) << Messages()[0];
        // Each case creates its trigger under the same name, so the next CREATE would fail if this
        // one stayed.
        ASSERT_TRUE(Other()->RunScript("DROP TRIGGER Refuse;"));
    }
}

// One style gets its picture before its person is added and the other has none, so the two persons
// show both outcomes.
TEST_F(DatabaseTest, PersonsGetTheStylesValuesAndPictureAndGoWithoutTheirPersonRow)
{
    auto style = Style({{"hip", 96.0}});
    const long withPicture = db.StoreFile("/styles/a.cus", style.get());
    const long plain = db.StoreFile("/styles/b.cus", style.get());
    const long image = db.AddFileImage(withPicture, "/pictures/a.jpg");
    ASSERT_GT(image, 0);
    EXPECT_EQ(db.GetImagePath(image), "/pictures/a.jpg");

    const long ann = db.AddPersonToFile(withPicture, "Ann");
    const long bob = db.AddPersonToFile(plain, "Bob");
    EXPECT_EQ(db.GetPersonImage(ann), image);
    // -1 stands for no picture.
    EXPECT_EQ(db.GetPersonImage(bob), -1);
    EXPECT_EQ(Values(withPicture, ann), (Rows{{"hip", 96.0}}));

    // A style without dimensions still relates its person.
    auto empty = Style({});
    const long bare = db.StoreFile("/styles/c.cus", empty.get());
    const long cid = db.AddPersonToFile(bare, "Cid");
    EXPECT_GT(cid, 0);
    // One each for Ann, Bob and Cid; Cid's style has no dimension to carry the link.
    EXPECT_EQ(Counts()["FilePersonRelations"], 3);

    EXPECT_EQ(db.RemovePersonFromFile(withPicture, ann), 1);
    EXPECT_TRUE(Values(withPicture, ann).empty());
    EXPECT_EQ(db.GetPersonName(ann), "Ann");
    // Elsewhere -1 selects the style's own defaults, so it is refused as a person to remove.
    EXPECT_EQ(db.RemovePersonFromFile(withPicture, -1), 0);

    // Removing a style keeps its dimensions and its picture relation.
    const auto before = Counts();
    EXPECT_EQ(db.RemoveFile(withPicture), 1);
    EXPECT_EQ(db.GetFileName(withPicture), "");
    EXPECT_TRUE(Values(withPicture).empty());
    const auto after = Counts();
    // Exactly one row less: the other two styles stay.
    EXPECT_EQ(after.at("Files"), before.at("Files") - 1);
    EXPECT_EQ(after.at("Dimensions"), before.at("Dimensions"));
    EXPECT_EQ(after.at("FileImageRelations"), before.at("FileImageRelations"));
    // The picture is still found under the id of the style that was removed.
    EXPECT_EQ(db.GetFileImage(withPicture), image);
    EXPECT_EQ(db.RemoveFile(-1), 0);
}

// Lengths are stored in centimetres and converted on the way into a document. The second half
// follows one dependent variable through a load, a write back and later edits.
TEST_F(DatabaseTest, ValuesLoadInTheDocumentsUnitAndWhatItRecomputesIsWrittenBack)
{
    // 25.4 mm stored as 2.54 cm, read into a style in inches as 1.0.
    auto millimetres = Style({{"cuff", 25.4}}, CUnitInputOutput::kMillimetres);
    const long id = db.StoreFile("/styles/a.cus", millimetres.get());
    // 7.0 differs from the expected 1.0, so the check passes only if the load replaces it.
    auto inches = Style({{"cuff", 7.0}}, CUnitInputOutput::kInches);
    ASSERT_EQ(db.LoadFileDefaults(id, inches->GetDimensionArray()), 1);
    EXPECT_NEAR(inches->GetDimensionArray()->GetVariableArray()->Find(CGenString("cuff"))->GetValue(), 1.0,
                1e-12);

    // A dependent variable recomputed from the person's values goes back as computed.
    auto style = Style({{"hip", 96.0}});
    CVariableArray& vars = *style->GetDimensionArray()->GetVariableArray();
    ASSERT_TRUE(vars.AddDependancyVar(CGenString("half"), CGenString("hip/2")));
    // Run before the style is stored, so "half" is recorded as 96 / 2 = 48, the default seen at
    // the end.
    vars.UpdateDependancyVars();
    const long shaped = db.StoreFile("/styles/b.cus", style.get());
    const long ann = db.AddPersonToFile(shaped, "Ann");
    // Changes "hip" behind the program's back, leaving the stored "half" at 48 until the next
    // load. The subquery takes the newest dimension named "hip".
    ASSERT_TRUE(
        Other()->RunScript("UPDATE DimValues SET Value = 100 WHERE DimensionID = (SELECT DimensionID FROM "
                           "Dimensions WHERE DimensionName = 'hip' ORDER BY DimensionID DESC LIMIT 1);"));
    ASSERT_EQ(db.LoadPersonValues(shaped, ann, style->GetDimensionArray()), 1);
    EXPECT_NEAR(vars.Find(CGenString("half"))->GetValue(), 50.0, 1e-12);
    // Read from the database rather than the document, so 50 here shows that the recomputed value
    // was written back.
    EXPECT_EQ(Values(shaped, ann), (Rows{{"half", 50.0}, {"hip", 100.0}}));
    // With no person there are no person values to load; the style's defaults have
    // LoadFileDefaults.
    EXPECT_EQ(db.LoadPersonValues(shaped, -1, style->GetDimensionArray()), 0);

    // An edited value goes to its own row only: the person's, or the style's default.
    EXPECT_EQ(db.SetDimensionValue(shaped, ann, "hip", 104.0), 1);
    // The dimension is found whatever the case of its name, and -1 addresses the style's default.
    EXPECT_EQ(db.SetDimensionValue(shaped, -1, "HIP", 90.0), 1);
    EXPECT_EQ(db.SetDimensionValue(shaped, ann, "knee", 1.0), 0);
    // Setting a value recomputes nothing: "half" stays 50 although 104 / 2 is 52. It would follow
    // only at a load.
    EXPECT_EQ(Values(shaped, ann), (Rows{{"half", 50.0}, {"hip", 104.0}}));
    EXPECT_EQ(Values(shaped), (Rows{{"half", 48.0}, {"hip", 90.0}}));
    EXPECT_EQ(Values(id), (Rows{{"cuff", 2.54}}));
}

// SelectLevel chooses the level that later OpenLevelRecordset calls work on, as they take no level
// themselves. Without parameters a call lists the level's own rows, and with them the children of
// one row.
TEST_F(DatabaseTest, TheTreeLevelsListTheirRowsAndChildrenThroughTheirQueries)
{
    auto style = Style({{"hip", 96.0}});
    const long id = db.StoreFile("/styles/a.cus", style.get());
    db.AddPersonToFile(id, "Ann");
    // An unknown level gives a null pointer, not an error message to wait for.
    EXPECT_EQ(db.SelectLevel("Nothing"), nullptr);
    CDBTable* files = db.SelectLevel("Files");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetKind(), CDBDatabase::kFileKind);
    EXPECT_EQ(files->GetChild()->GetTableName(), "Persons");
    platform::db::Statement rs;
    ASSERT_EQ(db.OpenLevelRecordset(rs, nullptr), 1);
    ASSERT_EQ(rs.Next(), platform::db::Statement::Step::Row);
    // The style's name is its path without folder and extension.
    EXPECT_EQ(rs.Text(1), "a");

    CDBParamArray one = {{"fid", id}};
    ASSERT_EQ(db.OpenLevelRecordset(rs, &one), 1);
    ASSERT_EQ(rs.Next(), platform::db::Statement::Step::Row);
    EXPECT_EQ(rs.Text(0), "Ann");
    CDBParamArray two = {{"fid", id}, {"xid", 1}};
    // The child query of Files takes the style's id alone, so a second parameter is refused.
    EXPECT_EQ(db.OpenLevelRecordset(rs, &two), 0);
    // A copy is a plain descriptor: it has no statement of its own.
    const CDBTable copy(*files);
    EXPECT_FALSE(copy.GetSelectStatement());
    // Being the same table does not depend on the statement, which the copy lacks.
    EXPECT_TRUE(copy.IsSameTable(*files));
    ASSERT_NE(db.SelectLevel("Persons"), nullptr);
    // The very parameters refused under Files open the children of Persons, the dimensions,
    // because the level selected has changed.
    ASSERT_EQ(db.OpenLevelRecordset(rs, &two), 1);
    ASSERT_EQ(rs.Next(), platform::db::Statement::Step::Row);
    EXPECT_EQ(rs.Text(0), "hip");
}

}  // namespace
}  // namespace fitora::testing
