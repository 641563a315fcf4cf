/*
 * Turns libsodium's byte buffers and return codes into hex texts, hash strings and booleans;
 * HashSecret and SameSecret serve long random values, HashPassword and PasswordMatches the
 * passwords.
 */
#include "service/Secrets.h"

#include <sodium.h>

#include <cstdint>
#include <vector>

namespace service {

// sodium_init gives 0 the first time and 1 when already started; only -1 is a failure.
bool InitSecrets() { return sodium_init() >= 0; }

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // One char more for the NUL that sodium_bin2hex writes, dropped again below: 16 bytes need 33
  // chars and give 32.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

std::string HashSecret(const std::string& a, const std::string& b) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
  for (const std::string* part : {&a, &b}) {
    const std::uint64_t n = part->size();
    unsigned char len[8];
    // Lowest byte first, whatever the machine's own order, so stored hashes stay valid on another
    // platform.
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(n >> (8 * i));
    crypto_generichash_update(&state, len, sizeof len);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()), part->size());
  }
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash_final(&state, out, sizeof out);
  char hex[crypto_generichash_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

// sodium_memcmp takes one length for both texts, so the sizes are compared first.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HashPassword(const std::string& password, unsigned long long opslimit, std::size_t memlimit) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(
          out, password.data(), password.size(), opslimit ? opslimit : crypto_pwhash_OPSLIMIT_INTERACTIVE,
          memlimit ? memlimit : crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

// Salt and cost are read from the stored text, so hashes made with other limits still match.
bool PasswordMatches(const std::string& stored_hash, const std::string& password) {
  return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace service
