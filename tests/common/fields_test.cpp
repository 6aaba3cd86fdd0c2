/*
 * Tests helpers for strings of ';'-terminated fields, numbered from 1. GetField reads field k.
 * CutField returns field k and removes it together with its ';'. InsertField puts a value and a
 * ';' before field k. A last field without its ';', an index past the end, and an index of zero or
 * below all count as missing and give an empty string.
 */
#include "common/fields.h"

#include <gtest/gtest.h>

namespace till {
namespace {

TEST(Fields, GetField) {
  struct Case {
    const char* s;
    int k;
    const char* want;
  };
  const Case cases[] = {
      {"a;b;c;", 1, "a"},
      {"a;b;c;", 3, "c"},
      {"a;b;c;", 4, ""},
      // A last field without ';' counts as missing.
      {"a;b;c", 3, ""},
      {"a;;c;", 2, ""},
      {";", 1, ""},
      {"", 1, ""},
      {"a;b;", 0, ""},
      {"a;b;", -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetField(c.s, c.k), c.want) << c.s << " field " << c.k;
  }
}

TEST(Fields, CutField) {
  struct Case {
    const char* s;
    int k;
    const char* got;
    const char* rest;
  };
  const Case cases[] = {
      {"a;b;c;", 2, "b", "a;c;"}, {"a;b;c;", 1, "a", "b;c;"}, {"a;b;c;", 3, "c", "a;b;"},
      {"a;b;c", 3, "", "a;b;c"},  {"a;;c;", 2, "", "a;c;"},   {"a;b;", 5, "", "a;b;"},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    // Cutting a missing field returns "" and leaves the string unchanged.
    EXPECT_EQ(CutField(s, c.k), c.got) << c.s << " field " << c.k;
    EXPECT_EQ(s, c.rest) << c.s << " field " << c.k;
  }
}

TEST(Fields, InsertField) {
  struct Case {
    const char* s;
    const char* v;
    int k;
    const char* want;
  };
  // Inserting at one past the last field appends, and an empty value still adds its ';'.
  const Case cases[] = {
      {"a;b;", "x", 1, "x;a;b;"}, {"a;b;", "x", 2, "a;x;b;"}, {"a;b;", "x", 3, "a;b;x;"},
      {"", "x", 1, "x;"},         {"a;b", "x", 2, "a;bx;"},   {"a;b;", "", 2, "a;;b;"},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    InsertField(s, c.v, c.k);
    EXPECT_EQ(s, c.want) << c.s << " insert " << c.v << " at " << c.k;
  }
}

TEST(Fields, NormaliseByCutAndInsertKeepsOtherFields) {
  // The server's "normalise field k": cut it, use "0" when empty, insert it back.
  std::string s = "12345;7;;X;";
  std::string f = CutField(s, 3);
  InsertField(s, f.empty() ? "0" : f, 3);
  // The empty third field becomes "0", and the fields around it keep their places.
  EXPECT_EQ(s, "12345;7;0;X;");
}

}  // namespace
}  // namespace till
