#pragma once
// The message the bridge publishes for an event: its topic and its JSON document (described in
// bridge/tillhub-event.schema.json). Consumers drop repeats by "event_id".
#include <string>

#include "bridge/hub_event.h"

namespace till::bridge {

struct DocumentContext {
  std::string topicPrefix = "tillhub";
  std::string shop;
  std::string queueId;              // the queue's own id: event ids stay unique when a queue is started anew
  const char* codePage = "CP1251";  // the PC code page of Tillhub's texts
};

// "<prefix>/<shop>/<ecr>/<kind>".
std::string EventTopic(const DocumentContext& context, const HubEvent& event);
std::string EventDocument(const DocumentContext& context, const HubEvent& event);
// "<queue id>-<seq>".
std::string EventId(const DocumentContext& context, const HubEvent& event);
// 2026-12-15T10:48:46.123Z
std::string UtcTimestamp(int64_t unixMs);

}  // namespace till::bridge
