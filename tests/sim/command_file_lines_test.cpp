#include <gtest/gtest.h>

#include "sim/command_file_lines.h"
#include "sim/ecr_model_layout.h"
#include "sim/ecr_tables.h"

namespace till::sim {
namespace {

struct LineCase {
  const char* model;
  const char* line;   // as a table page writes it into a command file
  const char* block;  // as the ECR executes it
};

TEST(CommandFileLines, WriteLinesBecomeTheEcrsOwnRowTexts) {
  const LineCase cases[] = {
      // The item database's spare field after the price goes.
      {"KL-200 Extra", "W0;7;APPLE;2;3800000000017;1.50;;2;3;44;", "W0;7;APPLE;2;3800000000017;1.50;2;3;44;"},
      {"VX-25RS", "W0;7;;;;;;;;;", "W0;7;;;;;;;;"},
      // Item lines with departments: the price type moves from the sixth field to the tenth.
      {"KL-200", "W0;5;5;BREAD;1.20;3;2;7;1;;;12345;67890123;",
       "W0;5;5;BREAD;1.20;;2;7;1;3;;12345;67890123;"},
      {"KL-20H", "W0;5;5;;0.00;;1;0;2;;;;;", "W0;5;5;;0.00;;1;0;2;;;;;"},
      // Item lines without departments already carry the price type tenth.
      {"KL-20-04", "W0;5;5;BREAD;1.20;;2;7;1;3;;;;", "W0;5;5;BREAD;1.20;;2;7;1;3;;;;"},
      {"VX-25R", "W0;5;5;BREAD;1.20;;2;7;1;1;;;;", "W0;5;5;BREAD;1.20;;2;7;1;1;;;;"},
      // One-row tables of the item-database models are written without their row number.
      {"KL-200 Extra", "W1;7;0;;", "W1;1;7;0;;"},
      {"VX-2000RS", "W5;1;2;;1;", "W5;1;1;2;;1;"},
      {"KL-200", "W1;1;7;0;", "W1;1;7;0;"},
      {"KL-200", "W15;1;1;0;1;150000;;", "W15;1;1;0;1;150000;;"},
      // Every other line is the online row text.
      {"KL-200 Extra", "W6;1;SHOP;", "W6;1;SHOP;"},
      {"KL-200 Extra", "W2;1;ANA;77;", "W2;1;ANA;77;"},
      {"KL-200 Extra", "R0;0;", "R0;0;"},
      {"KL-200 Extra", "R1;0;", "R1;0;"},
      {"KL-200", "T0;0;", "T0;0;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.line);
    EXPECT_EQ(CommandFileLines(*FindModelLayout(c.model)).Block(c.line), c.block);
  }
}

struct AnswerCase {
  const char* model;
  char letter;           // the command that read it
  const char* answer;    // as the ECR answers online
  const char* response;  // as it goes into the response file
};

TEST(CommandFileLines, AnswersBecomeResponseLines) {
  const AnswerCase cases[] = {
      {"KL-200 Extra", 'I', "0;7;APPLE;2;;1.50;2;3;44;", "0;7;APPLE;2;;1.50;;2;3;44;"},
      {"KL-200 Extra", 'R', "0;7;APPLE;2;;1.50;2;3;44;", "0;7;APPLE;2;;1.50;;2;3;44;"},
      // Reports keep their own layout.
      {"KL-200 Extra", 'T', "0;7;APPLE;2;;1.50;2;3;44;0;1.000;1.50;",
       "0;7;APPLE;2;;1.50;2;3;44;0;1.000;1.50;"},
      {"KL-200 Extra", 'R', "1;1;7;0;", "1;7;0;"},
      {"VX-25RS", 'R', "5;1;0;2;", "5;0;2;"},
      {"KL-200 Extra", 'R', "6;1;SHOP;", "6;1;SHOP;"},
      {"KL-200", 'R', "1;1;7;0;", "1;1;7;0;"},
      {"KL-200", 'R', "0;5;5;BREAD;1.20;0;2;7;1;3;0;;;", "0;5;5;BREAD;1.20;0;2;7;1;3;0;;;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.answer);
    EXPECT_EQ(CommandFileLines(*FindModelLayout(c.model)).Response(c.letter, c.answer), c.response);
  }
}

// What the ECR holds after a command-file write, read through the online commands.
TEST(CommandFileLines, WrittenRowsHoldEveryFieldInItsPlace) {
  struct StoreCase {
    const char* model;
    const char* line;
    const char* read;
    const char* answer;
  };
  const StoreCase cases[] = {
      {"KL-200 Extra", "W0;7;APPLE;2;3800000000017;1.50;;2;3;44;", "I0;7;",
       "0;7;APPLE;2;3800000000017;1.50;2;3;44;"},
      {"KL-200", "W0;5;5;BREAD;1.20;3;2;7;1;;;12345;67890123;", "R0;5;",
       "0;5;5;BREAD;1.20;0;2;7;1;3;0;12345;67890123;"},
      {"KL-200 Extra", "W5;1;0;;1;;1;2;3;", "R5;1;", "5;1;1;0;0;1;0;1;2;3;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.line);
    EcrTableStore store(*FindModelLayout(c.model));
    const std::string block = CommandFileLines(*FindModelLayout(c.model)).Block(c.line);
    EXPECT_NE(store.Answer(1, block), "E;");
    EXPECT_EQ(store.Answer(1, c.read), c.answer);
  }
}

}  // namespace
}  // namespace till::sim
