#pragma once
// Tillhub's settings record: port, passwords and a small record per ECR. Its memory image is
// the exact 1363-byte form that the settings file scrambles, so the struct is packed and its
// offsets are pinned below. Packed fields cannot bind to references: copy them into a local
// (`uint16_t speed = s.Speed;`) before passing them to something that takes `const T&`.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace till::hub {

static_assert(std::endian::native == std::endian::little,
              "the settings record is stored in host byte order, which must be little-endian");

#pragma pack(push, 1)

// A length byte followed by N characters; a longer text is cut to N on Set.
template <std::size_t N>
struct TPackedShortString {
  uint8_t Len = 0;
  std::array<char, N> Chars{};

  static constexpr std::size_t MaxLen = N;

  // A length byte above N (a damaged record) reads as the N characters that exist.
  std::string Get() const {
    const std::size_t len = Len <= N ? Len : N;
    return std::string(Chars.data(), len);
  }
  void Set(std::string_view text) {
    if (text.size() > N) text = text.substr(0, N);
    Len = static_cast<uint8_t>(text.size());
    Chars.fill('\0');
    text.copy(Chars.data(), text.size());
  }
};

struct TEcrRecord {
  int32_t EcrNumber = 0;  // handed out from NextNumber; 0 = none yet
  uint16_t EcrCounter = 1;
  int32_t SerialNo = 0;
  uint8_t EcrMode = 0;  // 0 Off, 1 InLine, 2 OnLine, 3 Prn
  uint8_t ModeTimer = 0;
};

inline constexpr int kSetPasswordCount = 15;  // SETs 1..14, then the listeners of SET 254
inline constexpr int kEcrRecordCount = 99;

struct ServerSettings {
  TPackedShortString<6> PortName{4, {'C', 'O', 'M', '1', '\0', '\0'}};
  uint16_t Speed = 4800;
  uint16_t IpPort = 4999;
  TPackedShortString<9> AdminPassword;
  int32_t NextNumber = 1;
  std::array<TPackedShortString<9>, kSetPasswordCount> SetPasswords{};  // entry k at [k - 1]
  std::array<TEcrRecord, kEcrRecordCount> EcrRecords{};                 // ECR n at [n - 1]

  // 1-based access as the rest of the server counts; out_of_range outside 1..15 / 1..99.
  TPackedShortString<9>& SetPassword(int k);
  const TPackedShortString<9>& SetPassword(int k) const;
  TEcrRecord& Ecr(int n);
  const TEcrRecord& Ecr(int n) const;
};

#pragma pack(pop)

inline constexpr std::size_t kServerSettingsSize = 1363;

static_assert(sizeof(TPackedShortString<6>) == 7);
static_assert(sizeof(TPackedShortString<9>) == 10);
static_assert(sizeof(TEcrRecord) == 12);
static_assert(offsetof(TEcrRecord, EcrNumber) == 0);
static_assert(offsetof(TEcrRecord, EcrCounter) == 4);
static_assert(offsetof(TEcrRecord, SerialNo) == 6);
static_assert(offsetof(TEcrRecord, EcrMode) == 10);
static_assert(offsetof(TEcrRecord, ModeTimer) == 11);
static_assert(sizeof(ServerSettings) == kServerSettingsSize);
static_assert(offsetof(ServerSettings, PortName) == 0);
static_assert(offsetof(ServerSettings, Speed) == 7);
static_assert(offsetof(ServerSettings, IpPort) == 9);
static_assert(offsetof(ServerSettings, AdminPassword) == 11);
static_assert(offsetof(ServerSettings, NextNumber) == 21);
static_assert(offsetof(ServerSettings, SetPasswords) == 15 + 10 * 1);
static_assert(offsetof(ServerSettings, EcrRecords) == 163 + 12 * 1);

// The eight line speeds; the settings only ever offer these.
inline constexpr std::array<uint16_t, 8> kLineSpeeds = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400};

// Whether a record read from a file could have been written by the server: every short
// string within its maximum and a speed among the line speeds. The file's checksum gives
// record byte 0 no weight, so this is what catches a damaged port name length there.
bool SettingsPlausible(const ServerSettings& settings);

}  // namespace till::hub
