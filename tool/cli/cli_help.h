#pragma once
// The help texts of tillprog-cli.
#include <iosfwd>

namespace till::prog {

class TfrmBaseFrame;

void PrintUsage(std::ostream& out);
// The page's actions with their captions, for "PAGE --help".
void PrintPageHelp(std::ostream& out, const std::string& page, const TfrmBaseFrame& frame);

}  // namespace till::prog
