#include "fitora/database/Statements.h"

#include "fitora/database/SchemaText.h"

namespace fitora::sql {

namespace {

constexpr StatementRow kRows[] = {
    {"name of a style", kFileName, ":fid"},
    {"path of a style", kFilePath, ":fid"},
    {"name of a person", kPersonName, ":xid"},
    {"path of a picture", kImagePath, ":Iid"},
    {"picture of a style", kFileImage, ":fid"},
    {"picture of a person", kPersonImage, ":xid"},
    {"picture of a dimension", kDimensionImage, ":did"},
    {"style by path", kFileByPath, ":path"},
    {"default values of a style (name, value)", kFileDefaults, ":fid"},
    {"values of a style for a person (name, value)", kPersonValues, ":fid :xid"},
    {"default values of a style (id, value)", kFileDefaultIds, ":fid"},
    {"default value written back", kWriteFileDefault, ":val :name :fid"},
    {"person's value written back", kWritePersonValue, ":val :fid :xid :name"},
    {"all clients", kAllClients, ""},
    {"all styles", kAllFiles, ""},
    {"the file's pages checked", kQuickCheck, ""},
    {"all persons", kAllPersons, ""},
    {"children of a client (tree)", kClientChildren, ":cid"},
    {"children of a style (tree)", kFileChildren, ":fid"},
    {"children of a person under a style (tree)", kPersonChildren, ":fid :xid"},
    {"add a style", kAddFile, ":name :path"},
    {"add a person", kAddPerson, ":name"},
    {"add a dimension", kAddDimension, ":name :val"},
    {"relate a dimension to a style", kAddFileDimension, ":fid :did"},
    {"relate a person to a style", kAddFilePerson, ":fid :xid"},
    {"add a person's value", kAddDimValue, ":xid :fid :did :val"},
    {"add a picture", kAddImage, ":name :path"},
    {"relate a picture to a style", kAddFileImage, ":fid :Iid"},
    {"relate a picture to a person", kAddPersonImage, ":xid :Iid"},
    {"relate a picture to a dimension", kAddDimensionImage, ":did :Iid"},
    {"delete a style's persons", kDeleteFilePersons, ":fid"},
    {"delete a style's dimensions", kDeleteFileDimensions, ":fid"},
    {"delete a style's values", kDeleteFileValues, ":fid"},
    {"delete a style's clients", kDeleteFileClients, ":fid"},
    {"delete a style", kDeleteFile, ":fid"},
    {"delete a person of a style", kDeletePersonOfFile, ":fid :xid"},
    {"delete a person's values of a style", kDeletePersonValues, ":fid :xid"},
    {"delete a style's pictures", kDeleteFileImages, ":fid"},
    {"delete a person's pictures", kDeletePersonImages, ":xid"},
    {"delete a dimension's pictures", kDeleteDimensionImages, ":did"},
    {"rename a style", kRenameFile, ":name :fid"},
    {"set a style's path", kSetFilePath, ":path :fid"},
    {"rename a person", kRenamePerson, ":name :xid"},
};

}  // namespace

std::span<const StatementRow> StatementTable() { return kRows; }

SqlText Schema() { return kSchemaSql; }

}  // namespace fitora::sql
