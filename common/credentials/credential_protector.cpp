/*
 * Seals and opens stored credential values with a per-user secretbox key kept in one file. Protect
 * gets the key through LoadOrCreateKey, seals the text under a fresh random nonce and returns the
 * prefix plus base64 of nonce and ciphertext. Reveal reverses this but only loads an existing key.
 * LoadKey checks the file's type and size and restricts its mode before reading. Creation writes
 * the key under a temporary name, links it into place and then rereads the file, so programs
 * creating it at the same time end up with one key.
 */
#include "common/credentials/credential_protector.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace till {
namespace {

// sodium_init returns 1 when already initialised, which is not below zero, so each constructor may
// call it.
void InitSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::runtime_error SystemError(const std::string& what, const std::filesystem::path& path) {
  return std::runtime_error(what + " \"" + path.string() + "\". " + std::strerror(errno));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Creates the missing folders of the key's path, private to the user.
void MakeKeyFolder(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  // Walks the path one component at a time, creating each in turn; an existing folder (EEXIST) is
  // accepted with whatever mode it has.
  for (const auto& part : dir) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      throw SystemError("Cannot create folder", partial);
  }
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

std::string ToBase64(const std::vector<unsigned char>& bin) {
  std::string out(sodium_base64_encoded_len(bin.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bin.data(), bin.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  // Decoded bytes never outnumber the text's characters, so a buffer of the text's length always
  // suffices; len gives the real size.
  std::vector<unsigned char> bin(text.size());
  std::size_t len = 0;
  if (sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bin.resize(len);
  return bin;
}

}  // namespace

std::filesystem::path CredentialProtector::DefaultKeyFile() {
  std::filesystem::path base;
  // XDG_CONFIG_HOME counts only when it starts with '/'; a relative or empty value falls back to
  // HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    throw std::runtime_error("Neither XDG_CONFIG_HOME nor HOME is set: no place for the key file");
  }
  return base / "tillprog" / "secret.key";
}

CredentialProtector::CredentialProtector(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {
  InitSodium();
}

std::optional<std::string> CredentialProtector::LoadKey() const {
  // With O_NOFOLLOW a symlinked key path fails to open and throws; only a missing file means there
  // is no key yet.
  Fd fd(open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw SystemError("Cannot open key file", keyFile_);
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) throw SystemError("Cannot read key file", keyFile_);
  // A file of another size, or one that is not a regular file, throws rather than counting as
  // missing, so LoadOrCreateKey never replaces it with a new key.
  if (!S_ISREG(st.st_mode) || st.st_size != crypto_secretbox_KEYBYTES)
    throw std::runtime_error("Key file \"" + keyFile_.string() + "\" is damaged");
  // A key others may read protects nothing; take the access back before using it.
  if ((st.st_mode & 077) != 0 && fchmod(fd.get(), 0600) != 0)
    throw SystemError("Cannot restrict key file", keyFile_);
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = read(fd.get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw SystemError("Cannot read key file", keyFile_);
    got += std::size_t(n);
  }
  return key;
}

std::string CredentialProtector::LoadOrCreateKey() const {
  if (auto key = LoadKey()) return *key;
  MakeKeyFolder(keyFile_.parent_path());
  unsigned char key[crypto_secretbox_KEYBYTES];
  crypto_secretbox_keygen(key);
  // Written under a private name and linked into place, so a reader never sees half a key and
  // two programs creating it at once agree on one.
  std::string tmp = keyFile_.string() + ".XXXXXX";
  // mkstemp replaces the six X characters with a unique suffix and creates the file with mode
  // 0600.
  const int raw = mkstemp(tmp.data());
  if (raw < 0) throw SystemError("Cannot create key file", keyFile_);
  {
    Fd fd(raw);
    if (fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), key, sizeof key) || fsync(fd.get()) != 0) {
      const auto error = SystemError("Cannot write key file", tmp);
      unlink(tmp.c_str());
      throw error;
    }
  }
  sodium_memzero(key, sizeof key);
  // link fails with EEXIST when another process put its key in place first; that case is accepted,
  // and the key read back below wins over this one.
  const int linked = link(tmp.c_str(), keyFile_.c_str());
  const int linkErrno = errno;
  // The temporary name is removed whether or not linking worked; errno was saved first because
  // unlink may change it.
  unlink(tmp.c_str());
  if (linked != 0 && linkErrno != EEXIST) {
    errno = linkErrno;
    throw SystemError("Cannot create key file", keyFile_);
  }
  auto stored = LoadKey();
  if (!stored) throw std::runtime_error("Key file \"" + keyFile_.string() + "\" vanished");
  return *stored;
}

std::string CredentialProtector::Protect(std::string_view clearText) const {
  if (clearText.empty()) return {};
  const std::string key = LoadOrCreateKey();
  // Nonce first, then the MAC and ciphertext as crypto_secretbox_easy writes them, so the sealed
  // size is nonce + MAC + text length.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    clearText.size());
  unsigned char* nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(clearText.data()), clearText.size(), nonce,
                        reinterpret_cast<const unsigned char*>(key.data()));
  return std::string(kPrefix) + ToBase64(sealed);
}

std::optional<std::string> CredentialProtector::Reveal(std::string_view stored) const {
  if (!IsProtected(stored)) return std::string(stored);
  const auto sealed = FromBase64(stored.substr(kPrefix.size()));
  if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return std::nullopt;
  // Only an existing key is loaded, so revealing a value never creates a key file.
  const auto key = LoadKey();
  if (!key) return std::nullopt;
  std::string clear(sealed->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // Opening also verifies the MAC, so a wrong key or altered bytes give nullopt instead of garbage
  // text.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                 sealed->data() + crypto_secretbox_NONCEBYTES,
                                 sealed->size() - crypto_secretbox_NONCEBYTES, sealed->data(),
                                 reinterpret_cast<const unsigned char*>(key->data())) != 0)
    return std::nullopt;
  return clear;
}

}  // namespace till
