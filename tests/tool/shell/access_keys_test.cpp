// Access keys for the captions of one menu or one window.
#include <gtest/gtest.h>

#include "tool/shell/access_keys.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(AccessKeys, EachCaptionGetsALetterOfItsOwnFirstLettersOfWordsFirst) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{"File", "FTP/SD card", "Configuration", "Help"},
       {"&File", "FTP/&SD card", "&Configuration", "&Help"}},
      // A caption's own key is kept and the others avoid it.
      {{"Save", "&Send", "Save as..."}, {"S&ave", "&Send", "Sa&ve as..."}},
      {{"New", "Load", "Save", "Save as...", "Exit"}, {"&New", "&Load", "&Save", "Save &as...", "&Exit"}},
      // Cyrillic letters are keys too, each a key apart from the Latin letter it looks like; a
      // capital and its small letter are one key; the "&" goes before the whole letter.
      {{"Отказ", "OK", "Ok"}, {"&Отказ", "&OK", "O&k"}},
      {{"Модел ЕКА", "Модел", "файл", "Файл"}, {"&Модел ЕКА", "М&одел", "&файл", "Ф&айл"}},
      {{"Запис", "&Запази", "Ѝ"}, {"З&апис", "&Запази", "&Ѝ"}},
      // A caption without a free letter stays as it is.
      {{"A", "a"}, {"&A", "a"}},
      {{"Я", "я", "1", "—"}, {"&Я", "я", "&1", "—"}},
      // "&&" is a literal ampersand, not a key; an empty caption (a separator) stays empty.
      {{"Copy && paste", ""}, {"Copy && paste", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WithAccessKeys(c.in), c.out) << c.in.front();
}

}  // namespace
}  // namespace till::test
