#pragma once
// Decides, before the ACK, whether a block that answers a take frame is taken at all. A refused
// block is not acknowledged, so the ECR keeps it and sends it again at a later take; this keeps
// OnLine messages on the ECR while nobody serves their kind.
#include <array>
#include <cstdint>
#include <string_view>

#include "server/line/basic_communication_object.h"
#include "server/line/set_holders.h"

namespace till::hub {

namespace detail {
constexpr std::array<uint8_t, 256> MakeMessageKindTable() {
  std::array<uint8_t, 256> table{};
  for (char c : std::string_view("01237;BCFG")) table[static_cast<uint8_t>(c)] = 1;
  for (char c : std::string_view("89DE")) table[static_cast<uint8_t>(c)] = 9;
  table[static_cast<uint8_t>('4')] = 11;
  for (char c : std::string_view("56A")) table[static_cast<uint8_t>(c)] = 13;
  return table;
}
}  // namespace detail

// Message letter -> the SET whose holder serves that kind of message; 0 for no SET.
inline constexpr std::array<uint8_t, 256> MessageKindTable = detail::MakeMessageKindTable();

// The message letter of an OnLine block: the character just before the third ';' counted from
// the 6th character on; 0 when there are fewer than three.
char MessageLetter(std::string_view block);

bool AcceptBlock(const ISetHolders& sets, int ecrNo, std::string_view block);

// A handler for the link's OnCheckBlock that applies AcceptBlock; sets must outlive the link's use of it.
TBasicCommunicationObject::CheckBlockHandler MakeCheckBlockHandler(const ISetHolders& sets);

}  // namespace till::hub
