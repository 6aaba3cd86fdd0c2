/*
 * Tests the client message layout: five header bytes (set number, command, extra length, ECR
 * number, code), then that many extra bytes, then the text, with the whole cut to 255 bytes.
 * FrameMessage puts a length byte in front, and MessageFramer cuts such frames out of a stream fed
 * in arbitrary pieces, passing over zero-length frames. ClientResultText turns result codes into
 * message texts.
 */
#include "common/client_message.h"

#include <gtest/gtest.h>

#include <random>

#include "common/result_codes.h"

namespace till {
namespace {

TEST(ClientMessage, ParseExample) {
  // In header order: set 5, command 1, extra length 0, ECR 3, code 0.
  const std::string m = std::string("\x05\x01\x00\x03\x00", 5) + "abc;";
  const auto p = ParseMessage(m);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->SetNo, 5);
  EXPECT_EQ(p->Cmd, 1);
  EXPECT_EQ(p->EcrNo, 3);
  EXPECT_EQ(p->Code, 0);
  EXPECT_EQ(p->Text, "abc;");
}

TEST(ClientMessage, BuildLayoutAndRoundTrip) {
  const std::string extra("\x01\x02\x03", 3);
  const std::string m = BuildMessage(13, 160, 42, 10, extra, "data;");
  // The third byte is the extra length 3, ahead of the ECR number 0x2A and the code 0x0A.
  EXPECT_EQ(m, std::string("\x0D\xA0\x03\x2A\x0A\x01\x02\x03", 8) + "data;");
  const auto p = ParseMessage(m);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ExtraLen, 3);
  EXPECT_EQ(p->Extra, extra);
  EXPECT_EQ(p->Text, "data;");  // the Extra part never shows in Text

  // A fixed seed keeps the 200 random texts, zero bytes included, the same on every run; at most
  // 239 text bytes plus the 5 header bytes stay under the 255 cap.
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    std::string text(rng() % 240, '\0');
    for (char& c : text) c = static_cast<char>(rng());
    const auto q = ParseMessage(BuildMessage(1, 4, 99, 0, {}, text));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Text, text);
  }
}

TEST(ClientMessage, CutTo255Bytes) {
  const std::string m = BuildMessage(5, 6, 1, 0, {}, std::string(400, 'x'));
  // 400 text bytes plus the five header bytes are cut to 255.
  EXPECT_EQ(m.size(), 255u);
  const std::string framed = FrameMessage(std::string(300, 'y'));
  // The payload is cut to 255, and the length byte makes 256.
  EXPECT_EQ(framed.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(framed[0]), 255);
}

TEST(ClientMessage, ShortMessageHasNoMeaning) {
  // Fewer than five bytes cannot hold the header, so no message is returned.
  EXPECT_FALSE(ParseMessage(std::string("\x05\x01\x00\x03", 4)));
  // An ExtraLen longer than the message leaves an empty Text rather than reading past the end.
  const auto p = ParseMessage(std::string("\x0D\x05\x20\x01\x00", 5) + "ab");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Text, "");
}

TEST(MessageFramer, PiecesSeveralMessagesAndEmptyFrames) {
  const std::string a = FrameMessage(BuildMessage(5, 1, 3, 0, {}, "pw;"));
  const std::string b = FrameMessage(BuildMessage(255, 1, 1, 0, {}, ""));
  // The single and double zero bytes are empty frames, which Next must not return.
  const std::string stream = a + std::string(1, '\0') + b + std::string(2, '\0') + a;
  // Every split of the stream into two reads yields the same three messages.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    MessageFramer f;
    std::vector<std::string> got;
    f.Feed(stream.substr(0, cut));
    while (auto m = f.Next()) got.push_back(*m);
    f.Feed(stream.substr(cut));
    while (auto m = f.Next()) got.push_back(*m);
    ASSERT_EQ(got.size(), 3u) << "cut at " << cut;
    // Next returns the payload without its length byte.
    EXPECT_EQ(got[0], a.substr(1));
    EXPECT_EQ(got[1], b.substr(1));
    EXPECT_EQ(got[2], a.substr(1));
    EXPECT_FALSE(f.Next());
  }
}

TEST(MessageFramer, ByteByByteOverManyMessagesKeepsMemoryBounded) {
  MessageFramer f;
  const std::string a = FrameMessage(BuildMessage(5, 4, 1, 0, {}, std::string(200, 'r')));
  int count = 0;
  for (int i = 0; i < 1000; ++i) {
    for (char c : a) {
      f.Feed(std::string_view(&c, 1));
      while (f.Next()) ++count;
    }
  }
  EXPECT_EQ(count, 1000);
  // Consumed bytes must be released, so after 1000 messages less than two messages' worth stays
  // buffered.
  EXPECT_LT(f.Buffered(), 2 * a.size());
}

TEST(ResultCodes, Texts) {
  EXPECT_EQ(ClientResultText(0), "No error");
  EXPECT_EQ(ClientResultText(7), "No requset");
  EXPECT_EQ(ClientResultText(13), "ECR reports \"Error\" in command");
  EXPECT_EQ(ClientResultText(22), "Command to ECR is not executed");
  EXPECT_EQ(ClientResultText(24), "Unable to open COM port!");
  // A code without a text, negative ones included, gives "Unknown error", CRLF and the number.
  EXPECT_EQ(ClientResultText(23), "Unknown error\r\ncode:23");
  EXPECT_EQ(ClientResultText(255), "Unknown error\r\ncode:255");
  EXPECT_EQ(ClientResultText(-1), "Unknown error\r\ncode:-1");
}

}  // namespace
}  // namespace till
