// The marker-wide values that marker files carry beside the marker state.
#pragma once

namespace laymor {

struct MarkerFileValues {
    // The version of the file being read; -1 before its version record.
    double MarkerFileVersion = -1.0;
};

MarkerFileValues& MarkerFile();

}  // namespace laymor
