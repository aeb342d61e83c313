// The pictures of the sample database's measures: a figure standing, the measure marked on
// it in red, drawn here and written as PNG files beside the database.
#pragma once
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/resources.h"  // Bitmap

namespace gaugen {

struct SamplePicture {
    int measureId;         // the sample's measure (samples/measures/measuredb.sql)
    const char* fileName;  // its picture file's name
};
// The sample's measures that have a picture, in id order.
const std::vector<SamplePicture>& SamplePictures();

inline constexpr int kSamplePictureWidth = 96;
inline constexpr int kSamplePictureHeight = 128;
// The picture of a sample measure (the figure alone for an id without a mark).
platform::Bitmap DrawSamplePicture(int measureId);

// The folder of a database's sample pictures: beside the file, named after it
// ("measuredb.sqlite": "measuredb-pictures").
std::string SamplePictureFolder(const std::string& databasePath);

// Writes the pictures into the folder (made when missing) and gives each measure its
// Images row with the picture's full path, on a database that holds the sample. False with
// the reason when a file or a row could not be written.
bool AddSamplePictures(platform::db::Connection& db, const std::string& folder, std::string* error);

}  // namespace gaugen
