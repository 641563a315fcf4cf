#pragma once

#include <string>

// Random values and one-way hashes through libsodium. Tokens and device
// secrets are long random values, so a fast keyed-free hash hides them; a
// password is chosen by a person and gets Argon2id.
namespace service {

// Must be called once before the others; false when libsodium cannot start.
bool InitSecrets();

// `bytes` random bytes as lower-case hex.
std::string RandomHex(std::size_t bytes);

// BLAKE2b-256 of the parts (each length-prefixed, so parts never run together), as hex.
std::string HashSecret(const std::string& a, const std::string& b = {});

// Compares two equal-length texts in constant time.
bool SameSecret(const std::string& a, const std::string& b);

// Argon2id in libsodium's self-describing text form; empty when out of memory.
std::string HashPassword(const std::string& password, unsigned long long opslimit, std::size_t memlimit);
bool PasswordMatches(const std::string& stored_hash, const std::string& password);

}  // namespace service
