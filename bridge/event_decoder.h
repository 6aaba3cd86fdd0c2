#pragma once
// What an event means: its kind (the last part of its topic) and its fields by name, with the
// unit of each amount. Amounts become decimal strings; the ECR's text is kept as sent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/hub_event.h"

namespace till::bridge {

struct DecodedField {
  std::string name;
  std::string value;
  std::string unit;  // "currency", "quantity", "percent", "hhmm", "ddmmyy"; empty for plain values
};

struct DecodedEvent {
  std::string kind;
  std::string serial;    // field 1, as the ECR sent it
  std::string execMark;  // field 2
  // The data fields, then the server's counter and document number where it appends them.
  // A layout the bridge does not know keeps every field, named "field_<n>" by its position.
  std::vector<DecodedField> fields;
};

// The kind of a notification by the SET and code Tillhub reports it with; "other" for a pair
// the bridge does not know.
std::string EventKind(uint8_t set, uint8_t code);
// Every kind name, for the topic filters and the documentation.
const std::vector<std::string>& EventKinds();

DecodedEvent DecodeEvent(const HubEvent& event);

// "129" -> "1.29", "-5" -> "-0.05" (scale 2); nullopt-free: a text that is not a whole number
// comes back unchanged.
std::string ScaledDecimal(std::string_view integerText, int scale);

}  // namespace till::bridge
