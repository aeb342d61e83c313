// Every statement the library runs on the style database, as fixed texts. Values reach
// them only through their named parameters: ids as :fid (style), :xid (person), :Iid
// (picture), :did (dimension), :cid (client); texts and numbers as :path, :name, :val.
#pragma once
#include <span>

#include "platform/db/database.h"

namespace fitora::sql {

using platform::db::SqlText;

struct StatementRow {
    const char* use;
    SqlText text;
    const char* parameters;  // the names it binds, in order, separated by spaces
};

// Lookups.
inline constexpr SqlText kFileName = "SELECT Files.FileName FROM Files WHERE Files.FileId = :fid;";
inline constexpr SqlText kFilePath = "SELECT Files.FilePath FROM Files WHERE Files.FileId = :fid;";
inline constexpr SqlText kPersonName =
    "SELECT Persons.PersonName FROM Persons WHERE Persons.PersonId = :xid;";
inline constexpr SqlText kImagePath = "SELECT Images.ImagePath FROM Images WHERE Images.ImageId = :Iid;";
inline constexpr SqlText kFileImage =
    "SELECT FileImageRelations.ImageId FROM FileImageRelations WHERE FileImageRelations.FileId = :fid;";
inline constexpr SqlText kPersonImage = "SELECT PersonImageRelations.ImageId FROM PersonImageRelations WHERE "
                                        "PersonImageRelations.PersonId = :xid;";
inline constexpr SqlText kDimensionImage =
    "SELECT DimImageRelations.ImageId FROM DimImageRelations WHERE DimImageRelations.DimensionId = :did;";
inline constexpr SqlText kFileByPath = "SELECT Files.FileId FROM Files WHERE Files.FilePath = :path;";

// Values: (name, value) rows for the grid and the documents, (id, value) rows for seeding.
inline constexpr SqlText kFileDefaults =
    "SELECT Dimensions.DimensionName As Name, Dimensions.DimensionDefaultValue As Val FROM Dimensions INNER "
    "JOIN "
    "FileDimensionRelations ON Dimensions.DimensionID = FileDimensionRelations.DimensionId WHERE "
    "FileDimensionRelations.FileId = :fid ORDER BY Dimensions.DimensionName;";
inline constexpr SqlText kPersonValues =
    "SELECT Dimensions.DimensionName As Name, DimValues.Value As Val FROM Dimensions INNER JOIN DimValues ON "
    "Dimensions.DimensionID =DimValues.DimensionId WHERE DimValues.FileId = :fid AND DimValues.PersonId = "
    ":xid "
    "ORDER BY Dimensions.DimensionName;";
inline constexpr SqlText kFileDefaultIds =
    "SELECT Dimensions.DimensionID, Dimensions.DimensionDefaultValue FROM Dimensions INNER JOIN "
    "FileDimensionRelations ON Dimensions.DimensionID = FileDimensionRelations.DimensionId WHERE "
    "FileDimensionRelations.FileId = :fid ORDER BY Dimensions.DimensionName;";
// A value written back through the (name, value) rows: the row of that name of the style,
// or of the style and person.
inline constexpr SqlText kWriteFileDefault =
    "UPDATE Dimensions SET DimensionDefaultValue = :val WHERE Dimensions.DimensionName = :name AND "
    "Dimensions.DimensionID IN (SELECT FileDimensionRelations.DimensionId FROM FileDimensionRelations WHERE "
    "FileDimensionRelations.FileId = :fid);";
inline constexpr SqlText kWritePersonValue =
    "UPDATE DimValues SET Value = :val WHERE DimValues.FileId = :fid AND DimValues.PersonId = :xid AND "
    "DimValues.DimensionID IN (SELECT Dimensions.DimensionID FROM Dimensions WHERE Dimensions.DimensionName "
    "= "
    ":name);";

// The tree's levels.
inline constexpr SqlText kAllClients = "SELECT * FROM Clients";
inline constexpr SqlText kAllFiles = "SELECT * FROM Files";
// SQLite's check of the file's pages (each tree in order and within its pages): one row
// "ok", or a row for each problem found.
inline constexpr SqlText kQuickCheck = "PRAGMA quick_check";
inline constexpr SqlText kAllPersons = "SELECT * FROM Persons";
// A client's styles with their ids, so that a style under a client opens into its persons.
inline constexpr SqlText kClientChildren =
    "SELECT Files.FileName, Files.FileId FROM Files INNER JOIN ClientFileRelations "
    "ON Files.FileId = ClientFileRelations.FileId "
    "WHERE ClientFileRelations.ClientId = :cid;";
inline constexpr SqlText kFileChildren =
    "SELECT Persons.PersonName, Persons.PersonId FROM Persons INNER JOIN FilePersonRelations ON "
    "Persons.PersonId = "
    "FilePersonRelations.PersonId WHERE (((FilePersonRelations.FileId)=:fid));";
inline constexpr SqlText kPersonChildren =
    "SELECT Dimensions.DimensionName, DimValues.Value, Dimensions.DimensionID FROM Dimensions INNER JOIN "
    "DimValues "
    "ON Dimensions.DimensionID = DimValues.DimensionId WHERE (((DimValues.FileId)=:fid) AND "
    "((DimValues.PersonId)=:xid));";

// Additions: the new row's key is the one the database numbered for it.
inline constexpr SqlText kAddFile = "INSERT INTO Files (FileName, FilePath) VALUES (:name, :path);";
inline constexpr SqlText kAddPerson = "INSERT INTO Persons (PersonName) VALUES (:name);";
inline constexpr SqlText kAddDimension =
    "INSERT INTO Dimensions (DimensionName, DimensionDefaultValue) VALUES (:name, :val);";
inline constexpr SqlText kAddFileDimension =
    "INSERT INTO FileDimensionRelations (FileId, DimensionID) VALUES (:fid, :did);";
inline constexpr SqlText kAddFilePerson =
    "INSERT INTO FilePersonRelations (FileId, PersonId) VALUES (:fid, :xid);";
inline constexpr SqlText kAddDimValue =
    "INSERT INTO DimValues (PersonId, FileId, DimensionID, Value) VALUES (:xid, :fid, :did, :val);";
inline constexpr SqlText kAddImage = "INSERT INTO Images (ImageName, ImagePath) VALUES (:name, :path);";
inline constexpr SqlText kAddFileImage =
    "INSERT INTO FileImageRelations (FileId, ImageId) VALUES (:fid, :Iid);";
inline constexpr SqlText kAddPersonImage =
    "INSERT INTO PersonImageRelations (PersonId, ImageId) VALUES (:xid, :Iid);";
inline constexpr SqlText kAddDimensionImage =
    "INSERT INTO DimImageRelations (DimensionID, ImageId) VALUES (:did, :Iid);";

// Deletions, by owner.
inline constexpr SqlText kDeleteFilePersons =
    "DELETE FROM FilePersonRelations WHERE FilePersonRelations.FileId = :fid;";
inline constexpr SqlText kDeleteFileDimensions =
    "DELETE FROM FileDimensionRelations WHERE FileDimensionRelations.FileId = :fid;";
inline constexpr SqlText kDeleteFileValues = "DELETE FROM DimValues WHERE DimValues.FileId = :fid;";
inline constexpr SqlText kDeleteFileClients =
    "DELETE FROM ClientFileRelations WHERE ClientFileRelations.FileId = :fid;";
inline constexpr SqlText kDeleteFile = "DELETE FROM Files WHERE Files.FileId = :fid;";
inline constexpr SqlText kDeletePersonOfFile =
    "DELETE FROM FilePersonRelations WHERE FileId = :fid AND PersonId = :xid";
inline constexpr SqlText kDeletePersonValues =
    "DELETE FROM DimValues WHERE FileId = :fid AND PersonId = :xid";
inline constexpr SqlText kDeleteFileImages =
    "DELETE FROM FileImageRelations WHERE FileImageRelations.FileId = :fid;";
inline constexpr SqlText kDeletePersonImages =
    "DELETE FROM PersonImageRelations WHERE PersonImageRelations.PersonId = :xid;";
inline constexpr SqlText kDeleteDimensionImages =
    "DELETE FROM DimImageRelations WHERE DimImageRelations.DimensionID = :did;";

// Renaming.
inline constexpr SqlText kRenameFile = "UPDATE Files SET FileName = :name WHERE Files.FileId = :fid;";
inline constexpr SqlText kSetFilePath = "UPDATE Files SET FilePath = :path WHERE Files.FileId = :fid;";
inline constexpr SqlText kRenamePerson =
    "UPDATE Persons SET PersonName = :name WHERE Persons.PersonId = :xid;";

// The tables a style database holds, in the order the schema makes them.
inline constexpr const char* kTables[] = {
    "Files",
    "Persons",
    "Clients",
    "Dimensions",
    "DimValues",
    "Images",
    "FilePersonRelations",
    "FileDimensionRelations",
    "ClientFileRelations",
    "ClientPersonRelations",
    "FileImageRelations",
    "PersonImageRelations",
    "DimImageRelations",
};

// Every statement above with what it is for and what it binds.
std::span<const StatementRow> StatementTable();

// The schema (schema.sql) that `fitora-db create` makes a database with.
SqlText Schema();

}  // namespace fitora::sql
