/*
 * Reads and edits ';'-terminated fields by locating field k with FindField, which counts
 * semicolons from the start of the text. The get, cut and insert functions share that one search.
 */
#include "common/fields.h"

namespace till {
namespace {

// Start offset of field k (1-based) and the offset of its ';', or npos when it is missing.
bool FindField(std::string_view s, int k, std::size_t& begin, std::size_t& end) {
  if (k < 1) return false;
  std::size_t pos = 0;
  for (int i = 1;; ++i) {
    const std::size_t semi = s.find(';', pos);
    if (semi == std::string_view::npos) return false;
    if (i == k) {
      begin = pos;
      end = semi;
      return true;
    }
    pos = semi + 1;
  }
}

}  // namespace

std::string GetField(std::string_view s, int k) {
  std::size_t begin = 0, end = 0;
  if (!FindField(s, k, begin, end)) return {};
  return std::string(s.substr(begin, end - begin));
}

std::string CutField(std::string& s, int k) {
  std::size_t begin = 0, end = 0;
  if (!FindField(s, k, begin, end)) return {};
  std::string field = s.substr(begin, end - begin);
  // Erases the field together with its ';', so cutting field 2 of "a;b;c;" leaves "a;c;".
  s.erase(begin, end - begin + 1);
  return field;
}

void InsertField(std::string& s, std::string_view v, int k) {
  std::string item(v);
  item += ';';
  std::size_t begin = 0, end = 0;
  if (FindField(s, k, begin, end)) {
    // The new item goes in front of field k, so it becomes field k and the old one moves to k+1.
    s.insert(begin, item);
  } else {
    s += item;
  }
}

int FieldCount(std::string_view s) {
  int n = 0;
  for (char c : s) n += (c == ';');
  return n;
}

}  // namespace till
