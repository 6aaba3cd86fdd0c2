// The acceptance check that decides, before the ACK, whether a block answering a take is taken.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pol_thread_fake_link.h"
#include "server/line/acceptance_check.h"

namespace till::hub {
namespace {

// Reports a SET as held only for the exact (ECR, SET) pairs it was given.
class HeldSets : public ISetHolders {
 public:
  explicit HeldSets(std::set<std::pair<int, int>> held) : held_(std::move(held)) {}
  bool IsSetHeld(int ecrNo, int setNo) const override { return held_.count({ecrNo, setNo}) != 0; }

 private:
  std::set<std::pair<int, int>> held_;
};

// Blocks of up to seven characters, the empty one included, are accepted unseen. Longer ones turn
// on the character before the third semicolon counted from the 6th character: its SET from
// MessageKindTable must be held by the ECR, as the SET 1, 9, 11 and 13 cases show; a character
// outside the table or no third semicolon refuses the block, while letter A passes with nothing
// held. Every case asks for ECR 4.
TEST(PolThreadAcceptanceCheck, DecidesByLengthLetterAndHeldSet) {
  struct Case {
    const char* name;
    std::string block;
    std::set<std::pair<int, int>> held;  // (ECR, SET)
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"letter A needs no SET", "12345;x;yA;rest", {}, true},
      {"only two semicolons", "12345;x;y", {{4, 1}, {4, 9}, {4, 11}, {4, 13}}, false},
      {"letter not in the table", "12345;x;yZ;rest", {{4, 1}, {4, 9}, {4, 11}, {4, 13}}, false},
      {"seven characters", "1234567", {}, true},
      {"seven characters with a letter", "1;2;Z;3", {}, true},
      {"empty", "", {}, true},
      {"SET 9 letter, held", "12345;x;y9;", {{4, 9}}, true},
      {"SET 9 letter, held on another ECR", "12345;x;y9;", {{5, 9}}, false},
      {"SET 9 letter, another SET held", "12345;x;y9;", {{4, 1}, {4, 11}, {4, 13}}, false},
      {"SET 1 letter", "12345;x;y0;", {{4, 1}}, true},
      {"SET 11 letter", "12345;x;y4;", {{4, 11}}, true},
      {"SET 13 letter", "12345;x;y5;", {{4, 13}}, true},
      {"SET 13 letter, not held", "12345;x;y5;", {{4, 1}}, false},
      // Semicolons among the first five characters do not count: here the third one from the
      // 6th character on does not exist.
      {"early semicolons", "1;2;3;x;y", {{4, 1}}, false},
      {"semicolon as letter", "12345;x;;", {{4, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldSets sets(c.held);
    EXPECT_EQ(AcceptBlock(sets, 4, c.block), c.accepted);
  }
}

// Indexed by byte value: these 18 characters carry a SET number, every other entry is 0.
TEST(PolThreadAcceptanceCheck, MessageKindTableMapsTheLettersOfEachSet) {
  const std::vector<std::pair<std::string, int>> groups = {
      {"01237;BCFG", 1}, {"89DE", 9}, {"4", 11}, {"56A", 13}};
  int mapped = 0;
  for (const auto& [letters, setNo] : groups) {
    for (char letter : letters) {
      EXPECT_EQ(MessageKindTable[static_cast<uint8_t>(letter)], setNo) << letter;
    }
  }
  for (uint8_t value : MessageKindTable) mapped += value != 0;
  EXPECT_EQ(mapped, 18);  // every other byte maps to no SET
}

// '8' maps to SET 9, held only for ECR 4, so the handler turns accept from true to false for ECR
// 5.
TEST(PolThreadAcceptanceCheck, HandlerSetsAcceptForTheLink) {
  const HeldSets sets(std::set<std::pair<int, int>>{{4, 9}});
  test::FakeComObject link;
  link.OnCheckBlock = MakeCheckBlockHandler(sets);
  for (const auto& [ecrNo, expected] : std::vector<std::pair<uint8_t, bool>>{{4, true}, {5, false}}) {
    bool accept = true;
    link.OnCheckBlock(link, ecrNo, accept, "12345;x;y8;");
    EXPECT_EQ(accept, expected) << int(ecrNo);
  }
}

}  // namespace
}  // namespace till::hub
