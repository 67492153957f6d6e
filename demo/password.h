#pragma once

#include <string>
#include <string_view>

namespace demo {

// A stored password: PBKDF2-HMAC-SHA256 over a random salt. The clear text is never kept.
struct PasswordHash {
    std::string salt;  // hexadecimal
    std::string hash;  // hexadecimal
    int iterations = 0;
};

[[nodiscard]] PasswordHash hashPassword(std::string_view password);

// Recomputes the hash with the stored salt and compares in constant time.
[[nodiscard]] bool verifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace demo
