// The movie lists' one file format: the framework's archive of a string array, little-endian.
// The count is 16 bits (0xFFFF, then 32 bits, from 65,535 on); each string's length is 8 bits
// (0xFF, then 16 bits, from 255 on; 0xFF, 0xFFFF, then 32 bits from 65,534 on), then its bytes
// in the system code page without a terminator. The texts are kept as those bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capturo {

std::string WriteStringArray(const std::vector<std::string>& strings);
// None when a count or a length runs past the end or bytes are left over; `error` says
// which (the string's number, from 1).
std::optional<std::vector<std::string>> ReadStringArray(std::string_view bytes, std::string* error = nullptr);

// A list or batch file read whole: none for a missing file, a folder, an empty or damaged
// file, with the reason in `error`.
std::optional<std::vector<std::string>> LoadStringArrayFile(const std::string& path,
                                                            std::string* error = nullptr);
// Written whole or not at all: a failure leaves the file as it was.
bool SaveStringArrayFile(const std::string& path, const std::vector<std::string>& strings,
                         std::string* error = nullptr);

// The player's argument list for movies of one folder: the player, each movie's path as one
// argument, "/sc", and "/r" to repeat. Nothing is ever handed to a shell.
std::vector<std::string> PlayerArguments(const std::string& player, const std::string& movieFolder,
                                         const std::vector<std::string>& movies, bool repeat);

}  // namespace capturo
