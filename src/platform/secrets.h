#pragma once
// Operator passwords and the remembered login password are never kept in the clear.
//
// A password stored in ygsj.MM is a salted libsodium hash behind kPasswordHashPrefix; a stored
// value without the prefix is a clear password from an older database, which verifyPassword
// still compares exactly so that its owner can log in once and have it rewritten hashed.
// Every place that writes or compares MM goes through these two routines.
//
// A remembered password in sys.ini is sealed (secretbox) with a key that lives in a file of its
// own beside sys.ini, readable by its owner only, so copying sys.ini alone reveals nothing.
#include <string>
#include <string_view>

namespace platform {

extern const char* const kPasswordHashPrefix;

// The stored form of a password: the prefix and a salted Argon2id hash made with 19 MiB of memory
// and 2 passes; "" when hashing fails (no memory). That level is the common minimum for Argon2id
// (OWASP's password storage advice) and new hashes never go below it; it is also where a login
// checks a password well within half a second on a busy workstation (64 MiB and 2 passes spill
// out of the processor's cache and took about half a second there).
std::string hashPassword(std::string_view password);
// True when the stored value is to be written again with hashPassword once its owner has logged
// in: a legacy clear password, or a hash made at another level.
bool passwordNeedsRehash(std::string_view stored);
// True when the typed password matches the stored value (a hash, or a legacy clear password);
// an empty typed password never matches.
bool verifyPassword(std::string_view stored, std::string_view typed);
// True when the stored value is a hash rather than a legacy clear password.
bool isPasswordHash(std::string_view stored);
// True when a typed password holds nothing but spaces (half-width or the double-byte space), the
// empty text included: no window stores one, since nobody can tell it from no password.
bool isBlankPassword(std::string_view typed);
// What a save says when hashPassword made nothing.
inline constexpr const char* kPasswordNotHashedText = "保存失败，无法生成密码的加密数据！";

extern const char* const kSealedPrefix;

// The sealed text of a secret, for an ini value; the key file is made (owner-only) when missing.
// "" when the key file cannot be made or read.
std::string sealSecret(std::string_view secret, std::string_view keyFileGbkPath);
// The secret of a sealed text; false when the text is not sealed, was sealed with another key
// or was changed.
bool openSealedSecret(std::string_view sealed, std::string_view keyFileGbkPath, std::string& secret);
bool isSealedSecret(std::string_view text);

}  // namespace platform
