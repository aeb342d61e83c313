#pragma once
// P-code machines: the driver settings of velmora.ini (section "PcodeDriver") and the
// model file of a driver (<DriveDir><Driver>.cnf), a private-profile text file whose
// section "common" holds the machine, "mode" the switches and one section per model the
// tool values.

#include <map>
#include <string>
#include <vector>

// Values are cut to this many characters, as the drivers' 40-character buffers held them.
inline constexpr size_t kPCodeItemChars = 39;
// Model files are a few kilobytes; anything past this is no model file.
inline constexpr size_t kPCodeModelMaxBytes = size_t(1) << 20;

// [PcodeDriver] key of velmora.ini, "SEC_NOT_FOUND" when absent.
std::string GetDriverSetting(const std::string& section, const std::string& key);

// Plain concatenations of the stored texts (the folder ends with its separator).
std::string PCodeModelFilePath(const std::string& driveDir, const std::string& driver);
std::string PCodeTranslationFilePath(const std::string& driveDir, const std::string& driver);

class CPCodeModelFile {
public:
    // Reads the file at the stored path (mapped to this system). A missing file is no
    // fault: it reads as empty. False, with the reason in Error(), when the file cannot be
    // read or is no model file (too large, binary bytes, a broken section line); the
    // model is then empty.
    bool Load(const std::string& storedPath);

    // The value of the key, cut to kPCodeItemChars, or "ITEM_NOT_FOUND". Sections and keys
    // compare without regard to case; the first of repeated sections or keys counts.
    std::string GetModelItem(const std::string& section, const std::string& key) const;
    // The leading decimal number of the item; 0.0 when missing or without a number.
    // A value that is not a finite number is refused: 0.0, and *bad is set.
    double GetModelValue(const std::string& section, const std::string& key, bool* bad = nullptr) const;
    // On only when the item is exactly "TRUE".
    bool GetModelSwitch(const std::string& section, const std::string& key) const;
    // The keys of a section in file order (the models of section "Models").
    std::vector<std::string> GetKeys(const std::string& section) const;

    bool Exists() const { return exists; }
    const std::string& Error() const { return error; }

private:
    struct Section {
        std::vector<std::pair<std::string, std::string>> entries;  // lower-case key, value
        std::vector<std::string> keys;                             // as written
    };
    const Section* Find(const std::string& section) const;

    std::map<std::string, Section> sections;  // by lower-case name
    bool exists = false;
    std::string error;
};
