#pragma once
// tillprog-cli snapshot, diff, restore, push and fleet-password: jobs over many ECRs of one
// server, or over the shops of a fleet file, one copy of the program per shop.
#include <iosfwd>
#include <string>
#include <vector>

#include "tool/cli/fleet_options.h"

namespace till::prog {

struct CliEnvironment;

// args: the whole command line without the program name. Returns the exit status.
int RunFleetVerb(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliEnvironment& env);

}  // namespace till::prog
