/*
 * Builds, splits and frames client messages. BuildMessage lays out the five header bytes, then
 * Extra and Text, and FrameMessage puts a length byte in front for the wire. On the receiving
 * side, MessageFramer cuts the stream back into messages, and ParseMessage splits each one into
 * its fields.
 */
#include "common/client_message.h"

#include <algorithm>

namespace till {

std::string BuildMessage(uint8_t setNo, uint8_t cmd, uint8_t ecrNo, uint8_t code, std::string_view extra,
                         std::string_view text) {
  std::string m;
  m.reserve(kMessageHeaderSize + extra.size() + text.size());
  m += static_cast<char>(setNo);
  m += static_cast<char>(cmd);
  // The length byte saturates at 255, while all of Extra is still appended after the header.
  m += static_cast<char>(static_cast<uint8_t>(std::min<std::size_t>(extra.size(), 255)));
  m += static_cast<char>(ecrNo);
  m += static_cast<char>(code);
  m += extra;
  m += text;
  if (m.size() > kMaxMessageSize) m.resize(kMaxMessageSize);
  return m;
}

std::optional<ClientMessage> ParseMessage(std::string_view message) {
  if (message.size() < kMessageHeaderSize) return std::nullopt;
  ClientMessage m;
  m.SetNo = static_cast<uint8_t>(message[0]);
  m.Cmd = static_cast<uint8_t>(message[1]);
  m.ExtraLen = static_cast<uint8_t>(message[2]);
  m.EcrNo = static_cast<uint8_t>(message[3]);
  m.Code = static_cast<uint8_t>(message[4]);
  const std::string_view rest = message.substr(kMessageHeaderSize);
  // A declared ExtraLen longer than what follows is clamped, so Extra takes the rest and Text
  // stays empty.
  const std::size_t extra = std::min<std::size_t>(m.ExtraLen, rest.size());
  m.Extra = std::string(rest.substr(0, extra));
  m.Text = std::string(rest.substr(extra));
  return m;
}

std::string FrameMessage(std::string_view message) {
  const std::size_t n = std::min(message.size(), kMaxMessageSize);
  std::string framed;
  framed.reserve(n + 1);
  framed += static_cast<char>(static_cast<uint8_t>(n));
  framed += message.substr(0, n);
  return framed;
}

void MessageFramer::Feed(std::string_view bytes) {
  // Consumed bytes are erased only once they make up at least half the buffer, which keeps the
  // erase cost in proportion to the data fed.
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  buffer_ += bytes;
}

std::optional<std::string> MessageFramer::Next() {
  while (pos_ < buffer_.size()) {
    const auto n = static_cast<uint8_t>(buffer_[pos_]);
    if (n == 0) {  // a 0-length frame is skipped; the next byte starts a new message
      ++pos_;
      continue;
    }
    // For an incomplete frame pos_ stays on its length byte, so a later Feed can complete the
    // frame.
    if (buffer_.size() - pos_ - 1 < n) return std::nullopt;
    std::string m = buffer_.substr(pos_ + 1, n);
    pos_ += 1 + n;
    return m;
  }
  return std::nullopt;
}

}  // namespace till
