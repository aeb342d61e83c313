// Whole-file reads and atomic writes, for every file the suite saves.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of a regular file, or nothing when it is missing, no regular file,
// unreadable or larger than maxBytes. *missing tells whether it did not exist.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 30,
                                         bool* missing = nullptr);

// Writes a temporary file beside the target and renames it over the target only
// when all of it is on disk, so a failed save leaves the old file as it was. The
// target's permissions are kept, and a link is followed so that it stays a link.
bool WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace platform
