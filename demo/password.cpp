/*
 * Hashes passwords with PBKDF2 and checks them against stored records. hashPassword draws a fresh
 * salt, so equal passwords get different records; verifyPassword derives again with the record's
 * own salt and iteration count. The derivation works on the raw salt bytes while records hold
 * hexadecimal, so unhex must undo hex exactly.
 */
#include "password.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace demo {
namespace {

// Stored with every hash, so changing it affects new records only and old ones still verify.
constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes above 127 from becoming negative indexes.
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

// Expects lowercase digits, as hex writes them: "4f" gives 4 × 16 + 15 = 79. An odd last digit is
// dropped.
std::string unhex(const std::string& text) {
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += char(value(text[i]) * 16 + value(text[i + 1]));
    return out;
}

std::string derive(std::string_view password, const std::string& salt, int iterations) {
    std::string out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                                     iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // Throwing keeps the zero-filled buffer from being taken for a hash.
    if (ok != 1) throw std::runtime_error("PBKDF2 failed");
    return hex(out);
}

}  // namespace

PasswordHash hashPassword(std::string_view password) {
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    auto hash = derive(password, salt, kIterations);
    return {.salt = hex(salt), .hash = std::move(hash), .iterations = kIterations};
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
    // The comparison below reads 64 characters from both sides, so a hash of another length is
    // rejected first. An empty record, as for a person without an account, never matches.
    if (stored.iterations <= 0 || stored.salt.empty() || stored.hash.size() != std::size_t(kHashBytes) * 2) return false;
    const auto candidate = derive(password, unhex(stored.salt), stored.iterations);
    return CRYPTO_memcmp(candidate.data(), stored.hash.data(), candidate.size()) == 0;
}

}  // namespace demo
