/*
 * Turns login passwords into one-way hashes and seals other secrets so that they can be read back
 * with a key kept in a file. Both results are text that starts with its own prefix, and the prefix
 * alone decides how a stored value is treated later. Hashing needs no key file; sealing makes one
 * on first use, while opening only reads it. Each libsodium operation is preceded by sodiumReady,
 * and failure comes back as an empty string or false, so callers must check before storing a
 * result.
 */
#include "platform/secrets.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/gbktext.h"

namespace platform {

const char* const kPasswordHashPrefix = "{kvpw1}";
const char* const kSealedPrefix = "{kvsb1}";

namespace {

// The level of new password hashes, never below 19 MiB and 2 passes (see hashPassword).
constexpr unsigned long long kHashPasses = 2;
// 19 shifted left by 20 bits is 19,922,944 bytes, the unit in which libsodium takes its memory
// limit.
constexpr std::size_t kHashMemory = std::size_t{19} << 20;

// sodium_init answers 0 the first time, 1 when already done and -1 on failure, hence the test for
// >= 0. The static keeps the first answer for the life of the process, so a failure is not
// retried.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool readKey(const std::string& native, std::string& key)
{
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One byte more than a key is asked for, so that a file that is too long shows itself: with a
    // 32-byte key, a longer file reads as 33 and is refused like a short one.
    key.assign(crypto_secretbox_KEYBYTES + 1, '\0');
    ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(crypto_secretbox_KEYBYTES)) return false;
    key.resize(crypto_secretbox_KEYBYTES);
    return true;
}

// A new key is written whole into a private temporary file and linked into place, so two programs
// starting at once agree on one key and nobody reads half a key.
bool makeKey(const std::string& native)
{
    std::string temp = native + ".new" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    randombytes_buf(key, sizeof key);
    // The key must be on disk before it gets its final name; otherwise a crash could leave a named
    // but empty key file.
    bool written = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    // link fails when the name already exists, where rename would replace it. An existing key,
    // even one of the wrong length, is therefore never overwritten.
    bool linked = written && ::link(temp.c_str(), native.c_str()) == 0;
    ::unlink(temp.c_str());
    return linked;
}

bool loadKey(std::string_view keyFileGbkPath, bool create, std::string& key)
{
    const std::string native = toNativePath(keyFileGbkPath);
    if (readKey(native, key)) return true;
    if (!create) return false;
    makeKey(native);  // loses harmlessly to a program that made it at the same moment
    // Reads the file again rather than using the bytes just made, because the key in place may be
    // the other program's.
    return readKey(native, key);
}

}  // namespace

// The text carries its own salt and cost settings, so the same password hashes differently each
// time and must be checked with verifyPassword, not by comparing hashes.
std::string hashPassword(std::string_view password)
{
    if (!sodiumReady()) return std::string();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kHashPasses, kHashMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::string();
    return kPasswordHashPrefix + std::string(out);
}

bool isPasswordHash(std::string_view stored) { return startsWith(stored, kPasswordHashPrefix); }

bool passwordNeedsRehash(std::string_view stored)
{
    if (!isPasswordHash(stored)) return true;
    // Without the library no new hash could be made, so none is asked for.
    if (!sodiumReady()) return false;
    const std::string hash(stored.substr(std::string_view(kPasswordHashPrefix).size()));
    return crypto_pwhash_str_needs_rehash(hash.c_str(), kHashPasses, kHashMemory) != 0;
}

bool isBlankPassword(std::string_view typed) { return skipGbkSpaces(typed) >= typed.size(); }

bool verifyPassword(std::string_view stored, std::string_view typed)
{
    // Nothing typed opens no account, whatever an older database left stored.
    if (typed.empty()) return false;
    if (!isPasswordHash(stored)) return stored == typed;
    if (!sodiumReady()) return false;
    std::string hash(stored.substr(std::string_view(kPasswordHashPrefix).size()));
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

bool isSealedSecret(std::string_view text) { return startsWith(text, kSealedPrefix); }

std::string sealSecret(std::string_view secret, std::string_view keyFileGbkPath)
{
    std::string key;
    if (!sodiumReady() || !loadKey(keyFileGbkPath, true, key)) return std::string();
    // The box holds nonce, authentication tag and ciphertext in that order: a 10-byte secret takes
    // 24 + 16 + 10 = 50 bytes.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(secret.data()),
                          secret.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
    sodium_memzero(key.data(), key.size());
    return kSealedPrefix + base64Encode(box);
}

bool openSealedSecret(std::string_view sealed, std::string_view keyFileGbkPath, std::string& secret)
{
    secret.clear();
    if (!isSealedSecret(sealed)) return false;
    std::string box = base64Decode(sealed.substr(std::string_view(kSealedPrefix).size()));
    // Anything shorter than nonce plus tag would make the length subtractions below wrap around.
    // Exactly that length is a sealed empty secret, so only the return value tells it from a
    // failure.
    if (box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    std::string key;
    // No key is created here: a fresh one could not open what another key sealed.
    if (!sodiumReady() || !loadKey(keyFileGbkPath, false, key)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    const std::size_t cipherLength = box.size() - crypto_secretbox_NONCEBYTES;
    std::string clear(cipherLength - crypto_secretbox_MACBYTES, '\0');
    bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                             nonce + crypto_secretbox_NONCEBYTES, cipherLength, nonce,
                                             reinterpret_cast<const unsigned char*>(key.data())) == 0;
    sodium_memzero(key.data(), key.size());
    if (opened) secret = std::move(clear);
    return opened;
}

}  // namespace platform
