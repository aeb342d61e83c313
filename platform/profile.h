// Private-profile settings files (velmora.ini and its kin).
//
// Sections and keys match without regard to case; reading keeps the file as it is,
// writing keeps the order of sections, keys and comment lines and replaces the file
// atomically, under an advisory lock on the file that other programs' changes wait for.
// A file in UTF-16 with its byte order mark (Windows' Unicode) reads in Windows-1252 and
// stays UTF-16. A missing or unreadable file reads as empty (an unreadable one told, see
// SetSettingsRefusedSink); broken lines are skipped.
// A file name without a folder lies in WindowsDirectory() (see paths.h).
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The value of [section] key, or def when the file, section or key is missing.
// Surrounding blanks and one pair of enclosing quotes are removed. The value comes whole
// unless the caller names a limit of its own (maxChars): what was written reads back as it
// was, however long.
std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def = "", std::size_t maxChars = std::string::npos);

// The leading decimal integer of the value (optional sign), or def when the key is
// missing. A value without a leading number gives 0.
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def);

// Writes [section] key=value, adding the section or key at its end when missing.
// Returns false when the file could not be written; the old file is then untouched.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
bool WriteProfileInt(const std::string& file, const std::string& section, const std::string& key, int value);

// A change of a file marked read-only (no write permission) is refused: the file is left as
// it is and the write returns false. A change that cannot be saved for another reason (a
// full disk, the file-size limit, its folder gone, a folder or an unreadable file of its
// name) returns false too, the old file left as it was. The first such failure of each
// file in the process is told with its text, through the sink where one is installed (the
// UI tells the user), else on stderr; so is the first read of each file that is there but
// cannot be read (its values then take their defaults).
void SetSettingsRefusedSink(std::function<void(const std::string& path, const std::string& text)> sink);
// Runs save, keeping for the caller what it could not save on this thread instead of telling
// it through the sink: for a dialog that says in its own box what it could not save, so that
// one failure shows one box. Gives the text of each file not saved (as SettingsRefusedText or
// SettingsNotSavedText say it; each file once, also one told before) and of each name a file
// could not hold (SettingsNameRefusedText, each once), a line each, in the order they failed;
// empty when everything was saved. Those files count as told from then on. Nested, the
// innermost keeps them. It has returned when the caller tells, so that what runs while the
// caller's box is shown tells its own.
std::string CatchSettingsNotSaved(const std::function<void()>& save);
// What is told of a read-only file: the file's path and that changed settings are not saved.
std::string SettingsRefusedText(const std::string& path);
// What is told of a change that could not be saved: the file's path, why (as WriteErrorText
// or WriteProblem of fileio.h says it) and that changed settings are not saved.
std::string SettingsNotSavedText(const std::string& path, const std::string& why);
// Why a name cannot be a section name (empty or blank, holding "]" or a line break) or a key
// name (empty or blank, holding "=" or a line break, beginning with ";" or "["), said as
// "it holds ..."; empty when it can. Blanks at its ends are no fault: they are not kept. A
// write with such a name is refused (it returns false, the file untouched) and told as a
// change not saved, once for each file and name, with SettingsNameRefusedText.
std::string SettingsSectionNameProblem(std::string_view name);
std::string SettingsKeyNameProblem(std::string_view name);
// What is told of a write refused for its name: the file's path, the name ("section name
// \"A]\"", as its kind and quoted), what is wrong with it, and that the setting is not saved.
std::string SettingsNameRefusedText(const std::string& path, const std::string& name,
                                    const std::string& problem);
// What is told of a file that is there but could not be read: its path, why (a folder of
// its name, no read permission, ...) and that the defaults are used.
std::string SettingsUnreadText(const std::string& path, const std::string& why);

// A block of bytes in the structure form of the original's settings: each byte as two
// upper-case hexadecimal digits, then two digits of the bytes' sum modulo 256.
bool WriteProfileStruct(const std::string& file, const std::string& section, const std::string& key,
                        const void* data, std::size_t size);
// Fills data only when the value holds exactly size bytes and its checksum matches.
bool GetProfileStruct(const std::string& file, const std::string& section, const std::string& key, void* data,
                      std::size_t size);

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key);
bool DeleteProfileSection(const std::string& file, const std::string& section);

// Names as written in the file, in file order.
std::vector<std::string> GetProfileSections(const std::string& file);
std::vector<std::string> GetProfileKeys(const std::string& file, const std::string& section);

// The keys of a section with their values, in file order (the first of a repeated key),
// read with one pass over the file.
std::vector<std::pair<std::string, std::string>> GetProfileSectionValues(const std::string& file,
                                                                         const std::string& section);

// The name all programs share.
inline constexpr const char* kVelmoraIni = "velmora.ini";

}  // namespace platform
