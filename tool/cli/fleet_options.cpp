/*
 * Parses the command line of the fleet verbs and prints their help. Options that belong only to
 * the fleet verbs are read here; the first plain word becomes the verb and later words its
 * operands. The table options -o and --rows are refused. Every other option is passed on, together
 * with its value where it takes one, to ParseCliOptions, which also rejects unknown options.
 * PrintFleetUsage prints one verb's section or all of them, followed by the fleet file format for
 * every verb except fleet-password.
 */
#include "tool/cli/fleet_options.h"

#include <ostream>

namespace till::prog {

bool IsFleetVerb(const std::string& word) {
  // An exact match only: "Snapshot" is not a fleet verb.
  return word == "snapshot" || word == "diff" || word == "restore" || word == "push" ||
         word == "fleet-password";
}

FleetOptions ParseFleetOptions(const std::vector<std::string>& args) {
  FleetOptions o;
  std::vector<std::string> rest;
  bool onlyWords = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Defined before the branches but called only by options that take a value; it advances i past
    // the value it returns.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw ECliUsage("Option " + a + " needs a value");
      return args[++i];
    };
    // The first word is the verb wherever it stands among the options, so "--ecr 1 snapshot" and
    // "snapshot --ecr 1" parse alike.
    if (onlyWords || a.empty() || a[0] != '-' || a == "-") {
      if (o.Verb.empty())
        o.Verb = a;
      else
        o.Words.push_back(a);
    } else if (a == "--") {
      onlyWords = true;
    } else if (a == "--ecr") {
      o.Ecrs = value();
    } else if (a == "--to") {
      o.To = value();
    } else if (a == "--fleet") {
      o.Fleet = value();
    } else if (a == "-i") {
      o.InputCsv = value();
    } else if (a == "--json") {
      o.Json = true;
    } else if (a == "--dry-run") {
      o.DryRun = true;
    } else if (a == "-o" || a == "--rows") {
      // These are page-command options; when the verb has not been read yet, the message falls
      // back to "this command".
      throw ECliUsage("Option " + a + " does not apply to " + (o.Verb.empty() ? "this command" : o.Verb));
    } else {
      // The global options, read by the page commands' own parser.
      rest.push_back(a);
      // Of the global options, only these four take a value, so their value is forwarded with
      // them; otherwise ParseCliOptions would read it as a word and make it its Page. -i and --ecr
      // never reach that parser, since the fleet verbs read them above.
      if (a == "--home" || a == "--model" || a == "--server" || a == "--give-up-after")
        rest.push_back(value());
    }
  }
  // rest never holds a word, so Global's Page, Action and Args stay empty; an unknown option
  // throws ECliUsage there.
  o.Global = ParseCliOptions(rest);
  return o;
}

void PrintFleetUsage(std::ostream& out, const std::string& verb) {
  // An empty verb prints every section, in the order snapshot, diff, restore, push,
  // fleet-password.
  if (verb.empty() || verb == "snapshot")
    out << "Usage: tillprog-cli [options] snapshot --ecr LIST --to DIR\n"
           "       tillprog-cli [options] snapshot --fleet FILE --to DIR\n"
           "Reads every readable page of the model from each ECR of LIST into DIR/ECR<n>/<page>.csv,\n"
           "with DIR/ECR<n>/manifest.json (model, time, program, and per page its rows and SHA-256,\n"
           "or why it was not read). A failed page is noted and the run goes on.\n"
           "LIST: 1-20, 1,3,7, a mix of both, or all (the ECRs the server lists as served).\n"
           "With --fleet: DIR/<shop>/ECR<n>/.\n"
           "Exit status: 0 every page read, 1 some pages or ECRs failed (named on standard error),\n"
           "2 wrong command line.\n";
  if (verb.empty() || verb == "diff")
    out << "Usage: tillprog-cli [options] diff A B [--json]\n"
           "       tillprog-cli [options] diff DIR --ecr LIST [--json]\n"
           "       tillprog-cli [options] diff DIR --fleet FILE [--json]\n"
           "Compares two snapshots (an ECR's folder or a folder of ECR<n> folders), or a snapshot\n"
           "with what the ECRs hold now: per page and row key the rows added, removed and changed,\n"
           "field by field, as text or JSON.\n"
           "Exit status: 0 equal, 1 different, 2 error (a page that could not be compared, a wrong\n"
           "command line).\n";
  if (verb.empty() || verb == "restore")
    out << "Usage: tillprog-cli [options] restore DIR --ecr LIST [--dry-run] --yes\n"
           "       tillprog-cli [options] restore DIR --fleet FILE [--dry-run] --yes\n"
           "Writes every writable page of the snapshot back: ECR n gets DIR/ECR<n>, or DIR itself\n"
           "when DIR is one ECR's folder (one ECR's programming to many). Each page goes through\n"
           "the checks before sending; a file changed since the snapshot is refused (use push);\n"
           "the date and time are never written back. Prints ECR, page, rows written, result.\n"
           "--dry-run shows the differences a restore would write and writes nothing.\n"
           "Exit status: 0 every page written, 1 some failed, 2 wrong command line.\n";
  if (verb.empty() || verb == "push")
    out << "Usage: tillprog-cli [options] push PAGE -i FILE.csv --ecr LIST [--dry-run] --yes\n"
           "       tillprog-cli [options] push PAGE -i FILE.csv --fleet FILE [--dry-run] --yes\n"
           "Writes one page file to every ECR of LIST, through the page's checks; prints ECR, page,\n"
           "rows written, result. --dry-run shows the differences and writes nothing.\n"
           "Exit status: 0 written to every ECR, 1 some failed, 2 wrong command line.\n";
  if (verb.empty() || verb == "fleet-password")
    out << "Usage: tillprog-cli [--home DIR] fleet-password NAME\n"
           "Reads a server password from standard input (one line) and stores it protected under\n"
           "NAME in tillprog.INI, for a fleet file's PasswordRef=NAME.\n";
  // The fleet file format is printed for every other verb, and also when all sections are printed.
  if (verb != "fleet-password")
    out << "\nFleet file (--fleet): one section per shop:\n"
           "  [north]\n"
           "  Server=10.1.0.5:4999\n"
           "  PasswordRef=north\n"
           "  Ecrs=1-20            (or all: those the shop's server lists)\n"
           "  Model=VX-25RS        (optional)\n"
           "Shops run at once, the ECRs of one shop one after another; a failed shop does\n"
           "not stop the others. A clear Password= in the file is refused.\n";
}

}  // namespace till::prog
