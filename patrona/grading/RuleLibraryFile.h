#pragma once
// The rule library file (.rul): a magic number, the library record and the base size
// index, all fields 32-bit little-endian. The record alone is also what a library
// writes into any other stream.

#include <cstdint>
#include <string>
#include <string_view>

class CRuleLibrary;

constexpr uint32_t RuleLibraryMagic = 0x12345678;

// Appends fixed-width little-endian fields.
class CRuleWriter {
public:
    void Int(int32_t v);
    void Float(double v);
    // Length, a tag, then the characters and a zero byte (cut to what readers take).
    void Text(std::string_view text, int32_t tag);
    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};

// Reads fields from a byte block; every count and length is checked against what
// remains, and the first fault stops the reading with a message.
class CRuleReader {
public:
    explicit CRuleReader(std::string_view data) : data(data) {}
    bool Int(int32_t& v);
    bool Float(double& v);
    bool Tag(int32_t expected);
    // Reads a length, checks `tag`, then the characters and their zero byte.
    bool Text(std::string& text, int32_t tag);
    // n items of at least `minBytes` each fit in what remains.
    bool Count(int64_t n, int64_t minBytes, const char* what);
    // n items that take nothing from the file: all of them together may number no
    // more than the file has bytes.
    bool Dataless(int64_t n, const char* what);
    bool Fail(const std::string& message);
    std::size_t Remaining() const { return data.size() - pos; }
    std::size_t Offset() const { return pos; }
    const std::string& Error() const { return error; }

private:
    std::string_view data;
    std::size_t pos = 0;
    int64_t datalessLeft = static_cast<int64_t>(data.size());
    std::string error;
};

enum class RuleFileStatus {
    Ok,
    NotRuleLibrary,  // no magic number: some other rule data (a grade table)
    Unreadable,      // missing or not a readable file
    Damaged,         // a wrong field; the library holds what was read before it
};

// Reads a whole file into the library and sets RuleBaseIndex (and RuleSizeCount).
RuleFileStatus ReadRuleLibraryFile(const std::string& path, CRuleLibrary& library,
                                   std::string* error = nullptr);
RuleFileStatus ReadRuleLibraryBytes(std::string_view bytes, CRuleLibrary& library,
                                    std::string* error = nullptr);
// The file's bytes, and the file written beside the target and renamed over it.
std::string RuleLibraryFileBytes(const CRuleLibrary& library, int32_t baseIndex, bool olderFormat);
bool WriteRuleLibraryFile(const std::string& path, const CRuleLibrary& library, int32_t baseIndex,
                          bool olderFormat);
