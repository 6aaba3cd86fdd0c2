#include "bridge/event_document.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "bridge/event_decoder.h"
#include "common/text_encoding.h"

namespace till::bridge {
namespace {

// JSON needs UTF-8: the text in the code page, and a byte the code page does not define as
// U+FFFD, so a stray byte never costs the event.
std::string ToUtf8(const std::string& bytes, const char* codePage) {
  try {
    return CodePageToUtf8(bytes, codePage);
  } catch (const EncodingError&) {
    std::string out;
    for (char c : bytes) {
      try {
        out += CodePageToUtf8(std::string(1, c), codePage);
      } catch (const EncodingError&) {
        out += "\xEF\xBF\xBD";
      }
    }
    return out;
  }
}

}  // namespace

std::string UtcTimestamp(int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMs % 1000));
  return text;
}

std::string EventTopic(const DocumentContext& context, const HubEvent& event) {
  return context.topicPrefix + "/" + context.shop + "/" + std::to_string(event.ecr) + "/" +
         EventKind(event.set, event.code);
}

std::string EventId(const DocumentContext& context, const HubEvent& event) {
  return context.queueId + "-" + std::to_string(event.seq);
}

std::string EventDocument(const DocumentContext& context, const HubEvent& event) {
  const DecodedEvent decoded = DecodeEvent(event);
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const DecodedField& f : decoded.fields) {
    nlohmann::ordered_json v = {{"value", ToUtf8(f.value, context.codePage)}};
    if (!f.unit.empty()) v["unit"] = f.unit;
    fields[f.name] = std::move(v);
  }
  const nlohmann::ordered_json doc = {
      {"event_id", EventId(context, event)},
      {"seq", event.seq},
      {"shop", context.shop},
      {"ecr", event.ecr},
      {"serial", ToUtf8(decoded.serial, context.codePage)},
      {"kind", decoded.kind},
      {"set", event.set},
      {"code", event.code},
      {"time", UtcTimestamp(event.timeMs)},
      {"exec_mark", ToUtf8(decoded.execMark, context.codePage)},
      {"fields", std::move(fields)},
      {"text", ToUtf8(event.text, context.codePage)},
  };
  // Every text is UTF-8 by now; should one not be, it is replaced rather than costing the event.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace till::bridge
