// Secrets kept for the current user (a stored password): in place of the Windows data
// protection. The text is sealed with AES-256-GCM under a random key of the user's own,
// kept in a file that only the user may read ($XDG_DATA_HOME/velmora/user.key, or
// ~/.local/share/velmora/user.key), so a copied settings file or log shows no password.
#pragma once
#include <optional>
#include <string>

namespace platform {

// The protected form of a secret: "PROT1:" followed by hexadecimal digits. Empty when
// the key cannot be made or read.
std::string ProtectForUser(const std::string& secret);

// True when the text has the protected form.
bool IsProtectedForUser(const std::string& stored);

// The secret of a protected form; nothing when it is damaged or was sealed for
// another user (another key).
std::optional<std::string> UnprotectForUser(const std::string& stored);

}  // namespace platform
