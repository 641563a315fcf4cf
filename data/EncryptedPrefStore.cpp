/*
 * Keeps preference values with a digest beside them and gives a value back only while the two
 * agree. A setter writes the plain value, then SaveEncryption picks a check key and stores the
 * digest and that key's index; a getter reads the value, and CheckEncryption rebuilds the digest
 * with the key at the stored index. Both sides must turn a value into the same text, so the type
 * names and text forms used in setter and getter have to stay in step. The list of check keys is
 * shared by all calls and filled before its first use.
 */
#include "data/EncryptedPrefStore.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

// These suffixes are part of the saved data: under another check suffix the stored digests are not
// found and the values read as defaults.
constexpr const char* kCheckSuffix = "_encryption_check";
constexpr const char* kIndexSuffix = "_used_key";

engine::PrefStore& Store() { return engine::PrefStore::Instance(); }

}  // namespace

std::vector<std::string> EncryptedPrefStore::keys;

const std::string& EncryptedPrefStore::PrivateKey() { return Settings::Get().pref_private_key; }

void EncryptedPrefStore::EnsureKeys() {
  // Keys that are already installed are left alone, so this costs nothing but a test on later
  // calls.
  if (!keys.empty()) return;
  // Without keys every value would be stored unreadable; the settings hold
  // the same keys the localization manager installs.
  keys = Settings::Get().PrefCheckKeys();
  engine::Log::Warning("EncryptedPrefStore used before its check keys were installed; took them from the settings");
}

namespace {
// MD5 of the pieces one after the other, as of their concatenation: a save
// text is digested where it lies instead of being copied behind its prefix.
// One context for the whole run (main thread only).
std::string Md5Of(std::initializer_list<std::string_view> pieces) {
  static const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> owned(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_MD_CTX* context = owned.get();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1;
  // Once a step has failed, ok short-circuits the remaining calls, so a null or uninitialised
  // context is never updated or finished.
  for (std::string_view piece : pieces) ok = ok && EVP_DigestUpdate(context, piece.data(), piece.size()) == 1;
  ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
  if (!ok) {
    engine::Log::Error("MD5 digest is not available");
    return {};
  }
  static const char* hex = "0123456789abcdef";
  // Each byte becomes two digits, high half first: the 16 bytes of an MD5 give 32 characters, and
  // a byte of 163 gives "a3".
  std::string out(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  return out;
}

// The digest a value of the given type is kept with.
std::string Digest(std::string_view type, std::string_view privateKey, std::string_view checkKey,
                   std::string_view value) {
  // The type is digested too, so a value saved as "int" does not pass as a "string" with the same
  // text. Changing the order or the separators invalidates every stored digest.
  return Md5Of({type, "_", privateKey, "_", checkKey, "_", value});
}
}  // namespace

std::string EncryptedPrefStore::Md5(const std::string& strToEncrypt) { return Md5Of({strToEncrypt}); }

std::string EncryptedPrefStore::FloatValueText(float value) {
  // Floor goes down for negative values as well: 1.25 gives "1250" and -0.0015 gives "-2". Digits
  // past the third decimal do not reach the digest, so 0.1234 and 0.1239 share the text "123".
  const float scaled = std::floor(value * 1000.0f);
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, scaled).ptr;
  return std::string(buffer, end);
}

void EncryptedPrefStore::SaveEncryption(const std::string& key, const std::string& type, const std::string& value) {
  EnsureKeys();
  auto* engine = engine::Engine::CurrentOrNull();
  const int count = static_cast<int>(keys.size());
  // The engine's shared generator, so a seeded run stores the same digests.
  const int index = engine ? engine->GetRandom().Range(0, count) : 0;
  const std::string digest = Digest(type, PrivateKey(), keys[index], value);
  Store().SetString(key + kCheckSuffix, digest);
  Store().SetInt(key + kIndexSuffix, index);
}

bool EncryptedPrefStore::CheckEncryption(const std::string& key, const std::string& type, const std::string& value) {
  EnsureKeys();
  // The index comes from the store and may be missing or outside the list, for instance after the
  // key list got shorter. Missing reads as 0; the range test must come before keys[index].
  const int index = Store().GetInt(key + kIndexSuffix, 0);
  if (index < 0 || index >= static_cast<int>(keys.size())) return false;
  auto stored = Store().FindString(key + kCheckSuffix);
  if (!stored) return false;
  return *stored == Digest(type, PrivateKey(), keys[index], value);
}

void EncryptedPrefStore::SetInt(const std::string& key, int value) {
  Store().SetInt(key, value);
  SaveEncryption(key, "int", std::to_string(value));
}

void EncryptedPrefStore::SetFloat(const std::string& key, float value) {
  Store().SetFloat(key, value);
  SaveEncryption(key, "float", FloatValueText(value));
}

void EncryptedPrefStore::SetString(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
  SaveEncryption(key, "string", value);
}

int EncryptedPrefStore::GetInt(const std::string& key, int defaultValue) {
  // An absent entry reads as 0 here, but it has no digest either, so the check fails and the
  // caller's default is returned.
  const int value = Store().GetInt(key, 0);
  return CheckEncryption(key, "int", std::to_string(value)) ? value : defaultValue;
}

float EncryptedPrefStore::GetFloat(const std::string& key, float defaultValue) {
  const float value = Store().GetFloat(key, 0.0f);
  return CheckEncryption(key, "float", FloatValueText(value)) ? value : defaultValue;
}

std::string EncryptedPrefStore::GetString(const std::string& key, const std::string& defaultValue) {
  std::string value = Store().GetString(key, "");
  return CheckEncryption(key, "string", value) ? value : defaultValue;
}

bool EncryptedPrefStore::HasKey(const std::string& key) { return Store().HasKey(key); }

void EncryptedPrefStore::DeleteKey(const std::string& key) {
  // All three entries go together, so no digest or index stays behind for a value that is gone.
  Store().DeleteKey(key);
  Store().DeleteKey(key + kCheckSuffix);
  Store().DeleteKey(key + kIndexSuffix);
}
