// A program's recent-file list: the files opened or saved last, newest first, kept in a
// section of a settings file ("File1", "File2", ...). Paths are kept absolute and
// normalised, so one file has one entry however it was named. The File menu shows them
// as "&1 path" items (an '&' of the path doubled, so it shows); an unused entry reads "1 -"
// and is greyed.
#pragma once

#include <string>
#include <vector>

namespace platform {

class RecentFileList {
public:
    RecentFileList(std::string settingsFile, std::string section, int count);

    // The entries as the settings file holds them now (read once, then kept).
    const std::vector<std::string>& Files();
    // The path goes first; a path already listed moves up; the list keeps `count` entries.
    // Written to the settings file at once.
    void Add(const std::string& path);
    // The entry of the path goes (a file that could not be opened).
    void Remove(const std::string& path);
    // Read again from the settings file.
    void Load();
    // Forgets what was read (the next use reads the settings file again).
    void Forget();
    // The menu text of an entry and whether it names a file.
    std::string MenuText(int entry, bool* used = nullptr);
    int Count() const { return m_count; }

    // Absolute and without "." and ".." steps: the form a path is compared and kept in.
    static std::string NormalPath(const std::string& path);

private:
    void Save() const;
    std::string m_file, m_section;
    int m_count;
    std::vector<std::string> m_files;
    bool m_loaded = false;
};

}  // namespace platform
