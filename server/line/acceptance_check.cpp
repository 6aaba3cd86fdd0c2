/*
 * Decides whether the link acknowledges a block. Blocks of at most kInLineMaxLen characters pass.
 * Longer blocks need a message letter from MessageLetter: 'A' passes, and any other letter picks a
 * SET through MessageKindTable. The block passes only if sets reports that SET held for the ECR.
 * MakeCheckBlockHandler wraps this test for the link's OnCheckBlock.
 */
#include "server/line/acceptance_check.h"

#include <string>

namespace till::hub {

namespace {
constexpr std::size_t kInLineMaxLen = 7;
constexpr std::size_t kLetterSearchStart = 5;  // the 6th character
constexpr int kSemicolonsBeforeLetter = 3;
}  // namespace

char MessageLetter(std::string_view block) {
  int found = 0;
  for (std::size_t i = kLetterSearchStart; i < block.size(); ++i) {
    // Example: in "ABCDE1;2;X;r" the search starts at index 5, finds ';' at 6, 8 and 10, and
    // returns block[9], 'X'.
    if (block[i] == ';' && ++found == kSemicolonsBeforeLetter) return block[i - 1];
  }
  return 0;
}

bool AcceptBlock(const ISetHolders& sets, int ecrNo, std::string_view block) {
  // Blocks of 7 characters or fewer pass without a letter; 8 or more need one.
  if (block.size() <= kInLineMaxLen) return true;
  const char letter = MessageLetter(block);
  if (letter == 0) return false;
  // 'A' is accepted before the table is read, whatever the holders.
  if (letter == 'A') return true;
  // The cast keeps characters above 127 at indexes 128 to 255 instead of negative ones.
  const int setNo = MessageKindTable[static_cast<uint8_t>(letter)];
  if (setNo == 0) return false;
  return sets.IsSetHeld(ecrNo, setNo);
}

TBasicCommunicationObject::CheckBlockHandler MakeCheckBlockHandler(const ISetHolders& sets) {
  // sets is captured by reference, not copied.
  return [&sets](TBasicCommunicationObject&, uint8_t ecrNo, bool& accept, const std::string& block) {
    accept = AcceptBlock(sets, ecrNo, block);
  };
}

}  // namespace till::hub
