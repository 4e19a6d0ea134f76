// Password hashes with their legacy clear form, and secrets sealed with an owner-only key file.
#include "platform/base64.h"
#include "platform/secrets.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

using namespace platform;

TEST(PasswordHash, AStoredHashCarriesThePrefixASaltAndNoClearText)
{
    const std::string a = hashPassword("846"), b = hashPassword("846");
    ASSERT_TRUE(isPasswordHash(a));
    EXPECT_EQ(a.rfind(kPasswordHashPrefix, 0), 0u);
    EXPECT_EQ(a.find("846"), std::string::npos);
    // Equal passwords give different stored texts, so a password cannot be checked by hashing it
    // again and comparing; the salt has to come from the stored text.
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_TRUE(verifyPassword(a, "846"));
    EXPECT_TRUE(verifyPassword(b, "846"));
}

TEST(PasswordHash, NewHashesUseArgon2idWith19MiBAndTwoPassesAndOthersAreRenewed)
{
    const std::string fresh = hashPassword("846");
    // The memory cost is in KiB: 19 * 1024 = 19456. The compared text stops before the salt, which
    // differs each time.
    EXPECT_EQ(0u, fresh.find("{kvpw1}$argon2id$v=19$m=19456,t=2,p=1$")) << fresh;
    EXPECT_FALSE(passwordNeedsRehash(fresh));
    // The level of the first databases still verifies, and is renewed.
    const std::string earlier =
        "{kvpw1}$argon2id$v=19$m=65536,t=2,p=1$HRAioxb36bop64oxg6e7Jw$CngfBdciV+pjuuEG56drDw0k8y29E7MBK7JMLU9+cTM";
    // Verification has to use the cost written in the stored text, here 65536 KiB, or hashes made
    // at another setting would stop matching.
    EXPECT_TRUE(verifyPassword(earlier, "846"));
    EXPECT_TRUE(passwordNeedsRehash(earlier));
    EXPECT_TRUE(passwordNeedsRehash("846")) << "a legacy clear password";
}

TEST(PasswordHash, OnlyTheExactPasswordVerifies)
{
    const std::string stored = hashPassword("密码Ab1");
    // The wrong texts are near misses: nothing at all, another letter case, a trailing blank, one
    // character short.
    for (const char* wrong : {"", "密码ab1", "密码Ab1 ", "密码Ab", "' or '1'='1"}) EXPECT_FALSE(verifyPassword(stored, wrong)) << wrong;
    EXPECT_TRUE(verifyPassword(stored, "密码Ab1"));
    // The stored text itself is no password.
    EXPECT_FALSE(verifyPassword(stored, stored));
}

TEST(PasswordHash, AValueWithoutThePrefixIsALegacyClearPasswordComparedExactly)
{
    EXPECT_FALSE(isPasswordHash("846"));
    EXPECT_TRUE(verifyPassword("846", "846"));
    EXPECT_FALSE(verifyPassword("846", "846 "));
    EXPECT_FALSE(verifyPassword("abc", "ABC"));
    EXPECT_FALSE(verifyPassword("", "x"));
    // Nothing typed matches nothing: an empty password never opens an account.
    EXPECT_FALSE(verifyPassword("", ""));
    // Even a proper hash of the empty password is refused, so the rule looks at what was typed and
    // not at how the password is stored.
    EXPECT_FALSE(verifyPassword(hashPassword(""), ""));
}

TEST(SealedSecret, OpensWithItsKeyFileOnly)
{
    testsupport::TempDir dir;
    const std::string key = dir.gbkPath() + "\\sys.key";
    const std::string sealed = sealSecret("我的密码846", key);
    ASSERT_TRUE(isSealedSecret(sealed));
    EXPECT_EQ(sealed.find("846"), std::string::npos);
    EXPECT_NE(sealSecret("我的密码846", key), sealed) << "a fresh nonce every time";

    std::string secret;
    ASSERT_TRUE(openSealedSecret(sealed, key, secret));
    EXPECT_EQ(secret, "我的密码846");

    testsupport::TempDir other;
    const std::string otherKey = other.gbkPath() + "\\sys.key";
    // Sealing creates the other directory's key file, so the refusal below comes from a wrong key
    // and not from a missing one.
    sealSecret("x", otherKey);
    EXPECT_FALSE(openSealedSecret(sealed, otherKey, secret));
    // The variable still held the password opened above: a failed opening has to clear it, or a
    // caller could go on with the old value.
    EXPECT_EQ(secret, "");
    EXPECT_FALSE(openSealedSecret(sealed, dir.gbkPath() + "\\missing.key", secret));
}

TEST(SealedSecret, TheKeyFileIsReadableByItsOwnerOnly)
{
    testsupport::TempDir dir;
    // Sealing makes the key file when there is none. The path with a backslash must lead to the
    // same file that stat() finds below.
    sealSecret("846", dir.gbkPath() + "\\sys.key");
    struct stat st {};
    ASSERT_EQ(stat(dir.file("sys.key").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST(SealedSecret, AChangedOrForeignTextDoesNotOpen)
{
    testsupport::TempDir dir;
    const std::string key = dir.gbkPath() + "\\sys.key";
    std::string sealed = sealSecret("846", key);
    std::string secret;
    const std::string prefix = kSealedPrefix;
    const std::string box = base64Decode(sealed.substr(prefix.size()));
    // One flipped bit in the first, middle or last byte must be noticed, which takes an
    // authenticated box and not mere decryption.
    for (std::size_t at : {std::size_t{0}, box.size() / 2, box.size() - 1}) {
        std::string changed = box;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(openSealedSecret(prefix + base64Encode(changed), key, secret)) << at;
    }
    EXPECT_FALSE(openSealedSecret(prefix + base64Encode(box.substr(0, box.size() - 1)), key, secret));
    // Three more ways to fail: no prefix, a box of only three bytes once decoded, and text that is
    // not Base64.
    EXPECT_FALSE(openSealedSecret("846", key, secret));
    EXPECT_FALSE(openSealedSecret(std::string(kSealedPrefix) + "AAAA", key, secret));
    EXPECT_FALSE(openSealedSecret(std::string(kSealedPrefix) + "!!", key, secret));
}
