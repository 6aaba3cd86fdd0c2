#pragma once
// What the fuzz targets share: a reader that turns the fuzzer's bytes into choices, and a check
// that ends the run loudly, so the fuzzer (and the corpus tests) see a broken property as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace till::fuzz {

[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::till::fuzz::CheckFailed(#cond, __FILE__, __LINE__))

// Takes choices from the front of the input; an exhausted input gives zeros and empty texts.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::size_t Left() const { return size_ - pos_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A number in 0..bound-1 (bound 1..256).
  unsigned Pick(unsigned bound) { return bound <= 1 ? 0 : Byte() % bound; }
  bool Flag() { return (Byte() & 1) != 0; }
  // Up to max bytes, as many as the next byte says.
  std::string Bytes(std::size_t max) {
    std::size_t n = Byte();
    if (n > max) n = n % (max + 1);
    if (n > Left()) n = Left();
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_ + pos_), Left());
    pos_ = size_;
    return s;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace till::fuzz
