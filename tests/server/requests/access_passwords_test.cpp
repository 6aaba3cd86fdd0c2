/*
 * These tests cover TAccessPasswords on top of ServerSettings: the administrator prompt and its
 * check, the verification of a new entry, and numbered set passwords including the listener
 * position. Passwords are cut to 9 characters. A TClientRequests that reads set passwords through
 * a callback then shows stored values taking effect for the next requests.
 */
#include "server/requests/access_passwords.h"

#include <gtest/gtest.h>

#include "common/client_message.h"
#include "request_fakes.h"
#include "server/requests/client_requests.h"

namespace till::hub {
namespace {

// Keeps every reply so the code helper can parse the last one; dropping a client does nothing
// here.
struct NullSender : IClientSender {
  std::vector<std::string> sent;
  void SendData(uint16_t, const std::string& m) override { sent.push_back(m); }
  void DropClient(uint16_t) override {}
};

TEST(AccessPasswords, AdministratorPromptAndVerification) {
  ServerSettings settings;
  TAccessPasswords access(settings);
  EXPECT_FALSE(access.PromptNeeded());  // an empty password opens everything at once
  EXPECT_EQ(access.CheckAdministrator(""), std::nullopt);

  // CheckVerification is static; nullopt means the two entries match.
  ASSERT_EQ(TAccessPasswords::CheckVerification("secret1", "secret1"), std::nullopt);
  access.SetAdministrator("secret1");
  EXPECT_TRUE(access.PromptNeeded());
  EXPECT_EQ(access.CheckAdministrator("Secret1"), "Incorrect Password");  // case counts
  EXPECT_EQ(access.CheckAdministrator("secret1"), std::nullopt);
  EXPECT_EQ(TAccessPasswords::CheckVerification("secret1", "secret2"), "Bad verification!");

  // Sixteen characters given, only the first 9 stored.
  access.SetAdministrator("0123456789ABCDEF");  // at most 9 characters are kept
  EXPECT_EQ(settings.AdminPassword.Get(), "012345678");
  access.SetAdministrator("");  // OK with both entries empty clears it
  EXPECT_FALSE(access.PromptNeeded());
}

TEST(AccessPasswords, SetPasswordsTakeEffectForNewTakes) {
  ServerSettings settings;
  TAccessPasswords access(settings);
  access.ApplySetPassword(5, "abcdefghijkl");  // 12 characters: stored as the first 9
  access.ApplySetPassword(kListenerPasswordPosition, "lis");
  EXPECT_EQ(settings.SetPassword(5).Get(), "abcdefghi");
  // Position 16 is outside the range ApplySetPassword accepts, so it throws.
  EXPECT_THROW(access.ApplySetPassword(16, "x"), std::out_of_range);

  TRequestState state;
  test::RecordingPoll poll;
  NullSender sender;
  // Passwords are read through the callback on each request, so values set later take effect
  // without rebuilding the handler.
  TClientRequests requests(state, poll, sender,
                           {[&](int k) { return settings.SetPassword(k).Get(); }, {}, "v1"});
  // Sends one message built with the given set and text, then returns the code of the reply: 0
  // when accepted, 8 when the password is wrong.
  auto code = [&](uint8_t set, const std::string& text) {
    sender.sent.clear();
    requests.HandleClientMessage(1, BuildMessage(set, 1, 7, 0, {}, text));
    return ParseMessage(sender.sent.back())->Code;
  };
  // Twelve characters sent match the stored 9 because the sent text is compared by its first 9
  // too.
  EXPECT_EQ(code(5, "abcdefghijkl"), 0);  // compared as its first 9
  EXPECT_EQ(code(254, ""), 8);            // the listener password is now required
  EXPECT_EQ(code(254, "lis"), 0);
}

}  // namespace
}  // namespace till::hub
