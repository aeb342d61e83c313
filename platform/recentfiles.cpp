/*
 * Works on a copy in memory of one settings section, which Add and Remove write back. Add, Remove
 * and MenuText go through Files(), which loads on first use, so an edit starts from the stored
 * entries and not from an empty list. Changes made to the section elsewhere are seen only after
 * Load or Forget.
 */
#include "platform/recentfiles.h"

#include <algorithm>
#include <filesystem>

#include "platform/profile.h"

namespace platform {

RecentFileList::RecentFileList(std::string settingsFile, std::string section, int count)
    : m_file(std::move(settingsFile)), m_section(std::move(section)), m_count(std::max(1, count))
{}

std::string RecentFileList::NormalPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // Works on the text alone: /a/./b/../c becomes /a/c, and symbolic links are not resolved.
    return (ec ? std::filesystem::path(path) : full).lexically_normal().string();
}

void RecentFileList::Load()
{
    m_files.clear();
    for (int i = 0; i < m_count; ++i) {
        // Empty slots and repeats are skipped, so later entries move up.
        const std::string p = GetProfileString(m_file, m_section, "File" + std::to_string(i + 1), "");
        if (!p.empty() && std::find(m_files.begin(), m_files.end(), NormalPath(p)) == m_files.end())
            m_files.push_back(NormalPath(p));
    }
    m_loaded = true;
}

void RecentFileList::Forget()
{
    m_files.clear();
    m_loaded = false;
}

const std::vector<std::string>& RecentFileList::Files()
{
    if (!m_loaded)
        Load();
    return m_files;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    Files();
    const std::string entry = NormalPath(path);
    std::erase(m_files, entry);
    m_files.insert(m_files.begin(), entry);
    if (m_files.size() > size_t(m_count))
        m_files.resize(size_t(m_count));
    Save();
}

void RecentFileList::Remove(const std::string& path)
{
    Files();
    if (std::erase(m_files, NormalPath(path)) > 0)
        Save();
}

void RecentFileList::Save() const
{
    // Slots past the end are written empty: with a count of 4 and two files, File3 and File4 lose
    // their old text.
    for (int i = 0; i < m_count; ++i)
        WriteProfileString(m_file, m_section, "File" + std::to_string(i + 1),
                           i < int(m_files.size()) ? m_files[size_t(i)] : std::string());
}

std::string RecentFileList::MenuText(int entry, bool* used)
{
    const std::vector<std::string>& files = Files();
    const bool named = entry >= 0 && entry < int(files.size());
    if (used != nullptr)
        *used = named;
    if (!named)
        return std::to_string(entry + 1) + " -";
    // An ampersand of the path shows as itself, not as the mark of the next letter.
    std::string text = "&" + std::to_string(entry + 1) + " ";
    // Entry 0 holding /a&b gives "&1 /a&&b".
    for (const char c : files[size_t(entry)]) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

}  // namespace platform
