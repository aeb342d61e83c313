// The marker-wide values that marker files carry beside the marker state.
#pragma once

#include <string>

namespace laymor {

struct MarkerFileValues {
    // The version of the file being read; -1 before its version record.
    double MarkerFileVersion = -1.0;
    // The material file the marker's pieces take their materials from.
    std::string MaterialFile;
};

MarkerFileValues& MarkerFile();

}  // namespace laymor
