#include "data/EncryptedPrefStore.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>

#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

constexpr const char* kCheckSuffix = "_encryption_check";
constexpr const char* kIndexSuffix = "_used_key";

engine::PrefStore& Store() { return engine::PrefStore::Instance(); }

}  // namespace

std::vector<std::string> EncryptedPrefStore::keys;

const std::string& EncryptedPrefStore::PrivateKey() { return Settings::Get().pref_private_key; }

void EncryptedPrefStore::EnsureKeys() {
  if (!keys.empty()) return;
  // Without keys every value would be stored unreadable; the settings hold
  // the same keys the localization manager installs.
  keys = Settings::Get().PrefCheckKeys();
  engine::Log::Warning("EncryptedPrefStore used before its check keys were installed; took them from the settings");
}

std::string EncryptedPrefStore::Md5(const std::string& strToEncrypt) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool ok = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1 &&
            EVP_DigestUpdate(context, strToEncrypt.data(), strToEncrypt.size()) == 1 &&
            EVP_DigestFinal_ex(context, digest, &length) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) {
    engine::Log::Error("MD5 digest is not available");
    return {};
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string EncryptedPrefStore::FloatValueText(float value) {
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
  const std::string digest = Md5(type + "_" + PrivateKey() + "_" + keys[index] + "_" + value);
  Store().SetString(key + kCheckSuffix, digest);
  Store().SetInt(key + kIndexSuffix, index);
}

bool EncryptedPrefStore::CheckEncryption(const std::string& key, const std::string& type, const std::string& value) {
  EnsureKeys();
  const int index = Store().GetInt(key + kIndexSuffix, 0);
  if (index < 0 || index >= static_cast<int>(keys.size())) return false;
  auto stored = Store().FindString(key + kCheckSuffix);
  if (!stored) return false;
  return *stored == Md5(type + "_" + PrivateKey() + "_" + keys[index] + "_" + value);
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
  Store().DeleteKey(key);
  Store().DeleteKey(key + kCheckSuffix);
  Store().DeleteKey(key + kIndexSuffix);
}
