#pragma once
// The client protocol's messages: a length byte, then SetNo, Cmd, ExtraLen, EcrNo, Code, Extra
// and Text. Both programs build and split messages only through these functions.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace till {

// SET numbers and commands that both sides name.
inline constexpr uint8_t kFirstSet = 1;
inline constexpr uint8_t kLastSet = 14;
inline constexpr uint8_t kSetSales = 1;
inline constexpr uint8_t kSetCommands = 5;  // the "RPR" command SET that Tillprog uses
inline constexpr uint8_t kSetOnline9 = 9;
inline constexpr uint8_t kSetOnline11 = 11;
inline constexpr uint8_t kSetFiscal = 13;
inline constexpr uint8_t kSetListener = 254;
inline constexpr uint8_t kSetServer = 255;

inline constexpr uint8_t kCmdTake = 1;
inline constexpr uint8_t kCmdRelease = 2;
inline constexpr uint8_t kCmdCancel = 3;
inline constexpr uint8_t kCmdRead = 4;    // on SET 5: "R" + row text
inline constexpr uint8_t kCmdAnswer = 4;  // on SETs 1, 9, 11: answer the waiting request
inline constexpr uint8_t kCmdNoAnswer = 5;
inline constexpr uint8_t kCmdWrite = 6;  // on SET 5: "W" + row text
inline constexpr uint8_t kCmdState = 7;
inline constexpr uint8_t kCmdMax = 19;

inline constexpr uint8_t kCodeFiscalDelivery = 160;
inline constexpr uint8_t kCodeListenerCopy = 128;

inline constexpr std::size_t kMessageHeaderSize = 5;
inline constexpr std::size_t kMaxMessageSize = 255;

struct ClientMessage {
  uint8_t SetNo = 0;
  uint8_t Cmd = 0;
  uint8_t ExtraLen = 0;
  uint8_t EcrNo = 0;
  uint8_t Code = 0;
  std::string Extra;  // what of the Extra part the message holds (receivers ignore it)
  std::string Text;
};

// SetNo, Cmd, length of Extra, EcrNo, Code, Extra, Text, cut to 255 bytes.
std::string BuildMessage(uint8_t setNo, uint8_t cmd, uint8_t ecrNo, uint8_t code, std::string_view extra,
                         std::string_view text);
// Splits a message (without its length byte). A message shorter than the header has no
// meaning: nullopt.
std::optional<ClientMessage> ParseMessage(std::string_view message);
// The message as it travels: its length byte, then the message (cut to 255 bytes).
std::string FrameMessage(std::string_view message);

// Cuts a byte stream into messages: pieces of one message across reads, several messages in
// one read, and 0-length frames (skipped).
class MessageFramer {
 public:
  void Feed(std::string_view bytes);
  std::optional<std::string> Next();  // the next complete message, without its length byte
  std::size_t Buffered() const { return buffer_.size(); }  // bytes held, consumed ones included
  // Bytes not yet handed out by Next(); after Next() returned nothing, an unfinished frame.
  std::size_t Pending() const { return buffer_.size() - pos_; }

 private:
  std::string buffer_;
  std::size_t pos_ = 0;
};

}  // namespace till
