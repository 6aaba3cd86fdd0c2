#pragma once
// How an offline ECR reads the lines of a table command file and writes its response lines.
// Most lines carry the same row text as the blocks of the online table commands; a few
// layouts differ, and the ECR knows them by its model:
//   - item database: a write W0;{PLU};{name};{VAT};{barcode};{price};;{price type};{stand};{group};
//     has a spare field after the price, and so has every item in the response
//     ({x};{PLU};{name};{VAT};{barcode};{price};{x};{price type};{stand};{group};);
//   - item lines of the models with departments: a write carries the price type sixth
//     (W0;{line};{PLU};{name};{price};{price type};{stand};{department};{VAT};;;{high};{low};),
//     the response tenth, as a read answer does;
//   - configuration and receipt format of the item-database models: one row written and
//     answered without its row number (W1;{fields} and 1;{fields}).
#include <string>

#include "sim/ecr_model_layout.h"

namespace till::sim {

class CommandFileLines {
 public:
  explicit CommandFileLines(const EcrModelLayout& model) : model_(&model) {}

  // The command block the ECR executes for a line of a table command file.
  std::string Block(const std::string& line) const;
  // The response line for the answer of a read (command letter 'R' or 'I'); other answers
  // (reports) go into the response as they are.
  std::string Response(char letter, const std::string& answer) const;

 private:
  bool Database() const { return model_->items == EcrModelLayout::Items::Database; }
  bool PlainRow(int table) const { return model_->plainOneRowLines && (table == 1 || table == 5); }

  const EcrModelLayout* model_;
};

}  // namespace till::sim
