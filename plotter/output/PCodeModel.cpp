#include "plotter/output/PCodeModel.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Unquoted(std::string s)
{
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::string GetDriverSetting(const std::string& section, const std::string& key)
{
    return platform::GetProfileString(platform::SettingsFilePath(platform::kVelmoraIni), section, key,
                                      "SEC_NOT_FOUND", kPCodeItemChars);
}

std::string PCodeModelFilePath(const std::string& driveDir, const std::string& driver)
{
    return driveDir + driver + ".cnf";
}

std::string PCodeTranslationFilePath(const std::string& driveDir, const std::string& driver)
{
    return driveDir + driver + ".ebs";
}

bool CPCodeModelFile::Load(const std::string& storedPath)
{
    sections.clear();
    exists = false;
    error.clear();
    const std::string path = platform::MapPath(storedPath);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found)
        return true;
    exists = true;
    if (!std::filesystem::is_regular_file(status)) {
        error = "it is not a file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kPCodeModelMaxBytes) {
        error = "it is too large for a model file (" + std::to_string(size) + " bytes)";
        return false;
    }
    const auto bytes = platform::ReadWholeFile(path, kPCodeModelMaxBytes);
    if (!bytes) {
        error = "it cannot be read";
        return false;
    }
    const std::string& text = *bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            char where[64];
            std::snprintf(where, sizeof where, "it holds binary data (byte 0x%02X at offset %zu)", c, i);
            error = where;
            return false;
        }
    }
    Section* current = nullptr;
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++lineNumber;
        const std::string line = platform::Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) {
                error = "line " + std::to_string(lineNumber) + " opens a section without closing it";
                sections.clear();
                return false;
            }
            const std::string name = Lower(platform::Trim(line.substr(1, close - 1)));
            auto [it, added] = sections.try_emplace(name);
            // A repeated section adds nothing: the first one counts.
            current = added ? &it->second : nullptr;
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        const std::string key = platform::Trim(line.substr(0, eq));
        if (key.empty())
            continue;
        const std::string lower = Lower(key);
        bool known = false;
        for (const auto& e : current->entries)
            known = known || e.first == lower;
        if (known)
            continue;
        current->entries.emplace_back(lower, Unquoted(platform::Trim(line.substr(eq + 1))));
        current->keys.push_back(key);
    }
    return true;
}

const CPCodeModelFile::Section* CPCodeModelFile::Find(const std::string& section) const
{
    const auto it = sections.find(Lower(section));
    return it == sections.end() ? nullptr : &it->second;
}

std::string CPCodeModelFile::GetModelItem(const std::string& section, const std::string& key) const
{
    if (const Section* s = Find(section)) {
        const std::string lower = Lower(key);
        for (const auto& [k, v] : s->entries)
            if (k == lower)
                return v.substr(0, kPCodeItemChars);
    }
    return "ITEM_NOT_FOUND";
}

double CPCodeModelFile::GetModelValue(const std::string& section, const std::string& key, bool* bad) const
{
    const std::string item = GetModelItem(section, key);
    if (item == "ITEM_NOT_FOUND")
        return 0.0;
    const char* first = item.data();
    const char* last = item.data() + item.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range || (result.ec == std::errc() && !std::isfinite(value))) {
        if (bad)
            *bad = true;
        return 0.0;
    }
    return result.ec == std::errc() ? value : 0.0;
}

bool CPCodeModelFile::GetModelSwitch(const std::string& section, const std::string& key) const
{
    return GetModelItem(section, key) == "TRUE";
}

std::vector<std::string> CPCodeModelFile::GetKeys(const std::string& section) const
{
    const Section* s = Find(section);
    return s ? s->keys : std::vector<std::string>{};
}
