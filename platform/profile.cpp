#include "platform/profile.h"

namespace platform {
std::string GetProfileString(const std::string&, const std::string&, const std::string&,
                             const std::string& def, std::size_t) { return def; }
int GetProfileInt(const std::string&, const std::string&, const std::string&, int def) { return def; }
bool WriteProfileString(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
bool WriteProfileInt(const std::string&, const std::string&, const std::string&, int) { return false; }
bool DeleteProfileKey(const std::string&, const std::string&, const std::string&) { return false; }
bool DeleteProfileSection(const std::string&, const std::string&) { return false; }
std::vector<std::string> GetProfileSections(const std::string&) { return {}; }
std::vector<std::string> GetProfileKeys(const std::string&, const std::string&) { return {}; }
}  // namespace platform
