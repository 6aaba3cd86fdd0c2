#pragma once
// The command lines of the jobs over many ECRs and shops: snapshot, diff, restore, push, and
// fleet-password, which stores a shop's server password for the fleet file to name.
#include <string>
#include <vector>

#include "tool/cli/cli_options.h"

namespace till::prog {

bool IsFleetVerb(const std::string& word);

struct FleetOptions {
  CliOptions Global;  // --home, --model, --server, --password-stdin, --yes, --quiet, ...
  std::string Verb;
  std::vector<std::string> Words;  // after the verb: snapshot folders, a page name, a password name
  std::string Ecrs;                // --ecr LIST
  std::string To;                  // --to DIR
  std::string Fleet;               // --fleet FILE
  std::string InputCsv;            // -i FILE
  bool Json = false;               // --json
  bool DryRun = false;             // --dry-run
};

// Options may stand before or after the verb. Throws ECliUsage.
FleetOptions ParseFleetOptions(const std::vector<std::string>& args);

void PrintFleetUsage(std::ostream& out, const std::string& verb);

}  // namespace till::prog
