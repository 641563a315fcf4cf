#pragma once

#include <string>
#include <vector>

// The game's only way into the preference store. Every value is kept in the
// clear under its key K, with a digest beside it (K"_encryption_check", 32
// lower-case hex digits) and the index of the check key the digest was made
// with (K"_used_key"). A value whose digest does not match reads as the
// caller's default, so values edited outside the game fall back to defaults.
//
// Digest: MD5 of "<type>_<privateKey>_<check key>_<value text>", type "int",
// "float" or "string"; a float's value text is floor(value * 1000) in its
// shortest decimal form. The private key and the five check keys are settings
// (data/Settings.h) with fixed defaults: changing them makes every stored
// value read as its default. Main thread only.
class EncryptedPrefStore {
 public:
  // The check keys; the localization manager installs them from the settings
  // when it starts. If anything is stored or read before that, they are
  // installed from the settings on first use.
  static std::vector<std::string> keys;

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  // Whether the value entry exists; its digest is not looked at.
  static bool HasKey(const std::string& key);
  // Removes the value and both digest entries.
  static void DeleteKey(const std::string& key);

  // MD5 (RFC 1321) of the UTF-8 bytes, as 32 lower-case hex digits.
  static std::string Md5(const std::string& strToEncrypt);
  static void SaveEncryption(const std::string& key, const std::string& type, const std::string& value);
  static bool CheckEncryption(const std::string& key, const std::string& type, const std::string& value);

  // The value text the digest of a float is made from.
  static std::string FloatValueText(float value);

 private:
  static const std::string& PrivateKey();
  static void EnsureKeys();
};
