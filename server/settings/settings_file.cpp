#include "server/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "common/file_replace.h"
#include "common/log_file.h"

namespace till::hub {
namespace {

uint8_t SystemRandomByte() {
  thread_local std::random_device device;
  return static_cast<uint8_t>(device() & 0xFF);
}

uint32_t Checksum(const uint8_t* scrambled, std::size_t size) {
  uint32_t sum = 0;  // wraps on overflow, as the stored form expects
  for (std::size_t i = 0; i < size; ++i) {
    const auto w = static_cast<uint32_t>(i);
    sum += w * w * scrambled[i];
  }
  return sum;
}

// Scrambling is its own inverse.
void Scramble(const uint8_t* from, uint8_t* to, std::size_t size, const uint8_t* key, uint8_t check) {
  for (std::size_t i = 0; i < size; ++i) {
    to[i] = static_cast<uint8_t>(from[i] ^ key[i % TCodeStru::kKeySize] ^ check);
  }
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  const auto dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

std::size_t ReadUpTo(int fd, uint8_t* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace

TCodeStru::TCodeStru(const std::filesystem::path& path, std::size_t size, void* record, RecordCheck check)
    : path_(path),
      size_(size),
      record_(static_cast<uint8_t*>(record)),
      check_(std::move(check)),
      keySource_(SystemRandomByte) {
  // A symlinked settings file stays a symlink: saves replace the file it points to.
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path, ec);
  if (!ec) path_ = std::move(resolved);

  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The file holds the passwords. Should tightening an older file fail, the next save
  // still replaces it with a 0600 one.
  if (regular && (st.st_mode & 077) != 0) (void)::fchmod(fd, 0600);
  ::close(fd);
  if (!regular) return;
  // Saves create their temporary file in the same folder.
  valid_ = ::access(FolderOf(path_).c_str(), W_OK | X_OK) == 0;
}

TCodeStru::TCodeStru(const std::filesystem::path& path, ServerSettings& settings)
    : TCodeStru(path, sizeof(ServerSettings), &settings, [](const uint8_t* record, std::size_t) {
        ServerSettings loaded;
        std::memcpy(&loaded, record, sizeof loaded);
        return SettingsPlausible(loaded);
      }) {}

void TCodeStru::SetKeySource(ByteSource source) {
  std::lock_guard guard(fileLock_);
  keySource_ = std::move(source);
}

bool TCodeStru::ValidKeyByte(uint8_t b) {
  const uint8_t low = b & 0x0F;
  const uint8_t high = b >> 4;
  return low != 0x0 && low != 0xF && high != 0x0 && high != 0xF;
}

void TCodeStru::DrawKey(std::array<uint8_t, kKeySize>& key, uint8_t& check) {
  do {
    check = 0;
    for (auto& b : key) {
      do {
        b = keySource_();
      } while (!ValidKeyByte(b));
      check ^= b;
    }
  } while (!ValidKeyByte(check));
}

bool TCodeStru::Load() {
  if (!valid_) return false;
  std::lock_guard guard(fileLock_);
  std::vector<uint8_t> image(FileSize());
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t got = ReadUpTo(fd, image.data(), image.size());
  ::close(fd);
  if (got < image.size()) return false;

  const uint8_t* key = image.data();
  const uint8_t check = image[kKeySize];
  const uint8_t* scrambled = image.data() + kHeaderSize;
  const uint8_t* stored = scrambled + size_;
  const uint32_t storedSum = static_cast<uint32_t>(stored[0]) | static_cast<uint32_t>(stored[1]) << 8 |
                             static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[3]) << 24;
  if (Checksum(scrambled, size_) != storedSum) return false;

  // The checksum covers neither the header nor record byte 0 (its weight is 0), so a key
  // that breaks the key rules, or a record no save could have produced, is refused too.
  uint8_t keyXor = 0;
  for (std::size_t k = 0; k < kKeySize; ++k) {
    if (!ValidKeyByte(key[k])) return false;
    keyXor ^= key[k];
  }
  if (keyXor != check || !ValidKeyByte(check)) return false;

  std::vector<uint8_t> plain(size_);
  Scramble(scrambled, plain.data(), size_, key, check);
  if (check_ && !check_(plain.data(), size_)) return false;
  std::memcpy(record_, plain.data(), size_);
  return true;
}

bool TCodeStru::Save() {
  if (!valid_) return false;
  std::lock_guard guard(fileLock_);
  std::array<uint8_t, kKeySize> key{};
  uint8_t check = 0;
  DrawKey(key, check);

  // Scrambled into a copy: the live record is never seen in its scrambled state.
  std::vector<uint8_t> image(FileSize());
  std::memcpy(image.data(), key.data(), kKeySize);
  image[kKeySize] = check;
  uint8_t* scrambled = image.data() + kHeaderSize;
  Scramble(record_, scrambled, size_, key.data(), check);
  const uint32_t sum = Checksum(scrambled, size_);
  for (std::size_t b = 0; b < kChecksumSize; ++b) {
    scrambled[size_ + b] = static_cast<uint8_t>(sum >> (8 * b));
  }
  return WriteReplace(image);
}

bool TCodeStru::WriteReplace(const std::vector<uint8_t>& image) {
  try {
    ReplaceFileContents(path_, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()),
                        0600);
    failedInARow_ = 0;
    return true;
  } catch (const EFileWriteError& e) {
    // Numbered, so that a run of failures is never folded into one line of the log.
    WriteLog("Settings file " + path_.string() + " not saved (failure " + std::to_string(++failedInARow_) +
             " in a row): " + e.what());
    return false;
  }
}

}  // namespace till::hub
