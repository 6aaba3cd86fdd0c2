#pragma once
// Binds a fixed-size record to its settings file. The stored form is a fresh random key,
// its check byte, the record scrambled with both, and a checksum over the scrambled bytes;
// a damaged or foreign file is ignored and the record keeps what it holds.
//
// Every save writes a temporary file beside the settings file and renames it over the old
// one, so a crash during a save leaves either the old or the new file, never half of one.
// The file is therefore not held open for the run; keeping a second server copy out is the
// job of the lock file, not of this object.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "server/settings/server_settings.h"

namespace till::hub {

class TCodeStru {
 public:
  static constexpr std::size_t kKeySize = 12;
  static constexpr std::size_t kHeaderSize = kKeySize + 1;  // key, then its check byte
  static constexpr std::size_t kChecksumSize = 4;

  // One random byte per call; the key rules (redraw until valid) are applied on top.
  using ByteSource = std::function<uint8_t()>;
  // Whether an unscrambled record is one the program could have written.
  using RecordCheck = std::function<bool(const uint8_t* record, std::size_t size)>;

  // Remembers the record, creates the file (empty, mode 0600) when it does not exist and
  // checks that the folder takes the temporary file of a save. Valid() tells the outcome.
  TCodeStru(const std::filesystem::path& path, std::size_t size, void* record, RecordCheck check = {});
  // The server's settings record, with its plausibility check.
  TCodeStru(const std::filesystem::path& path, ServerSettings& settings);

  TCodeStru(const TCodeStru&) = delete;
  TCodeStru& operator=(const TCodeStru&) = delete;

  bool Valid() const { return valid_; }
  const std::filesystem::path& Path() const { return path_; }
  std::size_t FileSize() const { return kHeaderSize + size_ + kChecksumSize; }

  // Copies the file's record over the bound record when the file is complete and sound;
  // returns whether it did. Does nothing without Valid().
  bool Load();
  // Writes the record under a new key; returns whether the new file is safely in place.
  // Failures are logged. Does nothing without Valid().
  bool Save();

  // Test seam: where key bytes come from (default: the system's random source).
  void SetKeySource(ByteSource source);

  // Neither half of a key byte may be 0x0 or 0xF.
  static bool ValidKeyByte(uint8_t b);

 private:
  void DrawKey(std::array<uint8_t, kKeySize>& key, uint8_t& check);
  bool WriteReplace(const std::vector<uint8_t>& image);
  int failedInARow_ = 0;  // saves that failed since the last one that worked

  std::filesystem::path path_;
  std::size_t size_;
  uint8_t* record_;
  RecordCheck check_;
  ByteSource keySource_;
  bool valid_ = false;
  std::mutex fileLock_;  // one load or save at a time
};

}  // namespace till::hub
