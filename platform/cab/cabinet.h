// Cabinet (.CAB) archives: one file packed with MSZIP, the members listed, the members
// extracted into a folder. A cabinet may come from anywhere, so a member whose name could
// reach outside the folder it is extracted into is refused, and nothing is written.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cab {

// Whether this build can make and read cabinets; when not, *why says why.
bool Available(std::string* why = nullptr);

// A member name that stays inside the folder it is extracted into: not empty, no "/" or
// "\", no "..", no drive ("C:").
bool IsSafeMemberName(std::string_view name);

struct PackOptions {
    // A cabinet larger than this is not written (0: no limit).
    std::uint64_t maxCabinetBytes = 0;
    // The member's date and time (local time in the cabinet), now when not given.
    std::optional<std::time_t> modified;
    // The member's attributes: read-only 0x01, hidden 0x02, system 0x04, archive 0x20.
    std::uint32_t attributes = 0x20;
};

struct PackResult {
    bool ok = false;
    // Set when the cabinet would have passed PackOptions::maxCabinetBytes.
    bool tooLarge = false;
    std::uint64_t cabinetBytes = 0;
    std::string error;
};

// Writes a cabinet holding bytes as its one member, MSZIP-compressed. The cabinet is made
// in memory and then saved beside the target and renamed over it, so a failed pack leaves
// an earlier cabinet at the path as it was.
PackResult PackOneFile(const std::string& cabinetPath, const std::string& memberName, std::string_view bytes,
                       const PackOptions& options = {});

struct Member {
    std::string name;
    std::uint32_t size = 0;
    std::uint32_t attributes = 0;
};

struct ListResult {
    bool ok = false;
    std::vector<Member> members;
    std::string error;
};

ListResult List(const std::string& cabinetPath);

struct ExtractResult {
    bool ok = false;
    // The paths written, in the cabinet's order.
    std::vector<std::string> written;
    std::string error;
};

// Extracts every member into folder (which must exist). A cabinet with one unsafe member
// name is refused whole.
ExtractResult ExtractAll(const std::string& cabinetPath, const std::string& folder);

}  // namespace platform::cab
