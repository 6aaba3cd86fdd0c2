#pragma once
// Field types, field definitions and field values of a MemTable.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace till::prog {

// GCC 12 takes a scoped enumerator for a shadow of the Currency amount type; it names nothing
// outside FieldType.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldType { Integer, LargeInt, Currency, String, Boolean, Date, Time };
#pragma GCC diagnostic pop

struct MemFieldDef {
  std::string Name;
  FieldType Type = FieldType::Integer;
  int Size = 0;           // characters a String field keeps; 0 keeps everything
  bool Required = false;  // a row with this field null is refused on post
  // Currency only: the decimals the value has in files (prices: 2). A text with more is
  // refused rather than rounded. -1: as many as the value needs, up to four.
  int Decimals = -1;
};

// Null, a number or a text. The number of an Integer or LargeInt is the value itself, of a
// Currency the amount x 10000, of a Boolean 0 or 1, of a Date the days since 1970-01-01 and of
// a Time the seconds since midnight. String fields hold texts; an empty text is null.
class FieldValue {
 public:
  FieldValue() = default;
  static FieldValue Number(int64_t n) {
    FieldValue v;
    v.v_.emplace<1>(n);
    return v;
  }
  static FieldValue Text(std::string s) {
    FieldValue v;
    v.v_.emplace<2>(std::move(s));
    return v;
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsNumber() const { return std::holds_alternative<int64_t>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  // 0 and "" for a null or a value of the other kind.
  int64_t AsNumber() const { return IsNumber() ? std::get<int64_t>(v_) : 0; }
  const std::string& AsText() const {
    static const std::string empty;
    return IsText() ? std::get<std::string>(v_) : empty;
  }

  bool operator==(const FieldValue&) const = default;

 private:
  std::variant<std::monostate, int64_t, std::string> v_;
};

}  // namespace till::prog
