/*
 * Reads and writes values in the platform's key-value store under prefixed names. Each access
 * builds the stored name through StoredKey and passes it to engine::PlayerPrefs, so nothing is
 * cached here and callers pass bare keys.
 */
#include "sdk/core/brisk_player_prefs.h"

#include "platform/storage/key_value_store.h"

namespace Brisk {

using engine::PlayerPrefs;

std::string BriskPlayerPrefs::StoredKey(std::string_view key) {
  std::string stored(kPrefix);
  stored += key;
  return stored;
}

bool BriskPlayerPrefs::HasKey(std::string_view key) { return PlayerPrefs::HasKey(StoredKey(key)); }
void BriskPlayerPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(StoredKey(key)); }

void BriskPlayerPrefs::DeleteAll() {
  // The list holds bare names; DeleteKey adds the prefix, so "BestScore" removes
  // "BriskSDK_BestScore" and a key absent from kAllKeys stays.
  for (const char* key : kAllKeys) DeleteKey(key);
}

bool BriskPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  std::string stored = StoredKey(key);
  // Checked first because the read below falls back to 0: without it a missing key would give
  // false even when the default is true.
  if (!PlayerPrefs::HasKey(stored)) return defaultValue;
  return PlayerPrefs::GetInt(stored, 0) == 1;
}

void BriskPlayerPrefs::SetBool(std::string_view key, bool value) { PlayerPrefs::SetInt(StoredKey(key), value ? 1 : 0); }

int BriskPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return PlayerPrefs::GetInt(StoredKey(key), defaultValue);
}
void BriskPlayerPrefs::SetInt(std::string_view key, int value) { PlayerPrefs::SetInt(StoredKey(key), value); }

float BriskPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return PlayerPrefs::GetFloat(StoredKey(key), defaultValue);
}
void BriskPlayerPrefs::SetFloat(std::string_view key, float value) { PlayerPrefs::SetFloat(StoredKey(key), value); }

std::string BriskPlayerPrefs::GetString(std::string_view key, const std::string& defaultValue) {
  return PlayerPrefs::GetString(StoredKey(key), defaultValue);
}
void BriskPlayerPrefs::SetString(std::string_view key, const std::string& value) {
  PlayerPrefs::SetString(StoredKey(key), value);
}

}  // namespace Brisk
