/*
 * Seals a short text into a printable form and opens it again, with one random key per user kept
 * in a file. Sealing and opening both begin by fetching that key, which is read anew on each call
 * and created if its file is not there yet. The stored form is the prefix, then nonce, ciphertext
 * and tag in hexadecimal, and opening cuts it up in that same order. A failure at any step gives
 * an empty result, with no reason told.
 */
#include "platform/protect.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr const char* kPrefix = "PROT1:";
// The cipher calls set no nonce length, so 12 must stay GCM's default. These sizes also fix the
// stored layout: changing one makes forms already saved unreadable.
constexpr std::size_t kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;
using Key = std::array<unsigned char, kKeyBytes>;

// A variable that is set but empty counts as unset. With neither usable the path is empty, and
// UserKey gives up.
std::string KeyPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/velmora/user.key";
}

// A key file is refused when anybody else may read it or it is not the user's.
std::optional<Key> ReadKeyFile(const std::string& path)
{
    struct stat info {};
    // The mask covers every group and other permission bit: 0640 leaves 040 and is refused, 0600
    // leaves 0.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0 || info.st_uid != ::getuid())
        return std::nullopt;
    auto bytes = ReadWholeFile(path, 4096);
    if (!bytes || bytes->size() != kKeyBytes)
        return std::nullopt;
    Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

// The user's key, made on first use with mode 0600.
std::optional<Key> UserKey()
{
    const std::string path = KeyPath();
    if (path.empty())
        return std::nullopt;
    // An existing key file that is refused is not replaced, since a new key could not open what
    // the old one sealed.
    if (FileExists(path))
        return ReadKeyFile(path);
    Key key{};
    std::error_code ec;
    // An error here is not checked, as the open below then fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (RAND_bytes(key.data(), int(key.size())) != 1)
        return std::nullopt;
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    // A short write counts as failure, and the sync comes before the link, so the final name
    // appears only for a complete key.
    const bool written = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() refuses an existing key: a second process that made its key at the same
    // moment takes the first one's.
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    if (!linked)
        return written ? ReadKeyFile(path) : std::nullopt;
    return key;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string Hex(const unsigned char* p, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Refuses an odd length or a non-digit; out may then hold the bytes decoded so far. "3F" gives 3 *
// 16 + 15 = 63.
bool FromHex(std::string_view text, std::string& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

}  // namespace

std::string ProtectForUser(const std::string& secret)
{
    const auto key = UserKey();
    if (!key)
        return {};
    unsigned char nonce[kNonceBytes];
    // GCM must not reuse a nonce under one key, so sealing the same secret twice gives different
    // texts.
    if (RAND_bytes(nonce, sizeof nonce) != 1)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as its input, and the tag follows it. An 8-byte secret makes 12 +
    // 8 + 16 = 36 bytes, stored as 6 + 72 = 78 characters.
    std::string sealed(secret.size() + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int n = 0, tail = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(secret.data()),
                          int(secret.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagBytes), out + secret.size()) != 1)
        return {};
    return kPrefix + Hex(nonce, sizeof nonce) + Hex(out, sealed.size());
}

bool IsProtectedForUser(const std::string& stored) { return stored.rfind(kPrefix, 0) == 0; }

std::optional<std::string> UnprotectForUser(const std::string& stored)
{
    std::string bytes;
    // The 6 is the length of kPrefix and must change with it.
    if (!IsProtectedForUser(stored) || !FromHex(std::string_view(stored).substr(6), bytes) ||
        bytes.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const auto key = UserKey();
    if (!key)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* data = nonce + kNonceBytes;
    const std::size_t length = bytes.size() - kNonceBytes - kTagBytes;
    std::string plain(length, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The tag must be set before the final call, which checks it; decrypted bytes are returned
    // only once that succeeds.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &n, data, int(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagBytes),
                            const_cast<unsigned char*>(data + length)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace platform
