// The marker-wide values that marker files carry beside the marker state: the marker's
// name and description, the marker definition's counts, the fabric's material, the file
// version being read, and the display and nesting options.
#pragma once

#include <cstdint>
#include <string>

#include "misc/Material.h"

namespace laymor {

// How automatic nesting fills the marker.
enum NestingMethodCode : int {
    NestStandard = 0,
    NestStandardQuick = 1,
    NestExtended = 2,
    NestExternal = 3,
    NestExternalQuick = 4,
};

struct MarkerFileValues {
    // The version of the file being read; -1 before its version record.
    double MarkerFileVersion = -1.0;
    // The material file the marker's pieces take their materials from.
    std::string MaterialFile;
    // The materials of that file.
    CMaterialArray Materials;
    char MarkerName[32] = {};
    char MarkerDescription[256] = {};
    // "No.of Markers" of the marker definition.
    std::int32_t NumberOfMarkers = 0;
    // "Stripe Adjust according to Bundles only".
    std::int32_t StripeAdjustByBundles = 0;
    char MarkerMaterialName[80] = {};
    std::int32_t RoundAfterRotation = 0;
    std::int32_t MarkerFullLength = 0;
    std::int32_t NestByBundles = 0;
    std::int32_t UnifyOrientationInBundles = 0;
    std::int32_t UnlimitedLength = 0;
    std::int32_t NestingMethod = NestStandard;
    // The older file format chosen in the queue's Output File dialog: its results are
    // saved in it.
    std::int32_t SaveOlderFormat = 0;
};

MarkerFileValues& MarkerFile();

}  // namespace laymor
