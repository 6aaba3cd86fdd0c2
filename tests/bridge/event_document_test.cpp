/*
 * Tests that EventDocument turns a HubEvent plus a DocumentContext into a JSON document, and that
 * EventTopic gives the event's topic string. The event_id joins the context's queueId and the
 * event's seq with a dash. The serial and exec_mark come from the first two ';' fields, and named
 * fields come from later ones. Texts are converted from the context's code page to UTF-8, and
 * UtcTimestamp writes milliseconds since the epoch as an ISO 8601 UTC string.
 */
#include "bridge/event_document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace till::bridge {
namespace {

// The shop and queueId set here reappear in the expected event_id and topic.
DocumentContext Context() {
  DocumentContext c;
  c.shop = "shop17";
  c.queueId = "00c0ffee12345678";
  c.codePage = "CP1251";
  return c;
}

// Set 1 with code 134 is reported as kind "item"; its text holds ten ';'-terminated fields.
HubEvent Item() {
  HubEvent e;
  e.seq = 42;
  e.timeMs = 1797332235123;  // 2026-12-15T10:57:15.123Z
  e.ecr = 3;
  e.set = 1;
  e.code = 134;
  e.text = "00001234;5;7;1250;18.90;2;1;3;5;41;";
  return e;
}

TEST(EventDocument, CarriesIdShopEcrSerialKindFieldsAndTime) {
  const auto doc = nlohmann::json::parse(EventDocument(Context(), Item()));
  EXPECT_EQ(doc["event_id"], "00c0ffee12345678-42");
  EXPECT_EQ(doc["seq"], 42);
  EXPECT_EQ(doc["shop"], "shop17");
  EXPECT_EQ(doc["ecr"], 3);
  EXPECT_EQ(doc["serial"], "00001234");
  EXPECT_EQ(doc["kind"], "item");
  EXPECT_EQ(doc["set"], 1);
  EXPECT_EQ(doc["code"], 134);
  EXPECT_EQ(doc["time"], "2026-12-15T10:57:15.123Z");
  EXPECT_EQ(doc["exec_mark"], "5");
  EXPECT_EQ(doc["fields"]["price"], (nlohmann::json{{"value", "18.90"}, {"unit", "currency"}}));
  EXPECT_EQ(doc["fields"]["plu"], (nlohmann::json{{"value", "7"}}));
  EXPECT_EQ(doc["text"], Item().text);
  // The topic joins a fixed prefix, the shop, the ECR number and the kind.
  EXPECT_EQ(EventTopic(Context(), Item()), "tillhub/shop17/3/item");
}

TEST(EventDocument, TextsInTheCodePageBecomeUtf8AndUndefinedBytesAReplacement) {
  HubEvent e = Item();
  e.set = 1;
  // Set 1 with code 128 uses another layout, in which the third field is named operator and the
  // fifth time.
  e.code = 128;
  // "Хляб" in CP1251 as the operator field, and 0x98, which CP1251 leaves undefined.
  e.text = "00001234;5;\xD5\xEB\xFF\xE1;7;\x98;3;41;";
  const auto doc = nlohmann::json::parse(EventDocument(Context(), e));
  EXPECT_EQ(doc["fields"]["operator"]["value"], "\xD0\xA5\xD0\xBB\xD1\x8F\xD0\xB1");
  // A byte with no character in the code page becomes U+FFFD (UTF-8 EF BF BD) rather than being
  // dropped.
  EXPECT_EQ(doc["fields"]["time"]["value"], "\xEF\xBF\xBD");
  // The whole raw text is converted the same way, so "text" agrees with the converted fields.
  EXPECT_EQ(doc["text"], "00001234;5;\xD0\xA5\xD0\xBB\xD1\x8F\xD0\xB1;7;\xEF\xBF\xBD;3;41;");
}

TEST(EventDocument, UtcTimestampKeepsMillisecondsWithLeadingZeros) {
  EXPECT_EQ(UtcTimestamp(0), "1970-01-01T00:00:00.000Z");
  // 7 ms must print as ".007", not ".7".
  EXPECT_EQ(UtcTimestamp(1797332235007), "2026-12-15T10:57:15.007Z");
}

}  // namespace
}  // namespace till::bridge
