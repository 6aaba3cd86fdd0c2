/*
 * Prints tillprog-cli's help texts: the general usage text and the help for one page. The general
 * text is fixed except for the list of page names, which comes from CliPageNames. A page's help is
 * built from the page object itself: first its own actions with their captions, then the short
 * aliases that resolve on that page, then the two actions the command line adds on its own, and
 * last the names of the table's columns. Alias lines show both the id an alias stands for and,
 * when it differs, the id the same alias would run with --rows.
 */
#include "tool/cli/cli_help.h"

#include <iomanip>
#include <ostream>
#include <string>

#include "tool/cli/action_aliases.h"
#include "tool/cli/model_listing.h"
#include "tool/shell/base_frame.h"

namespace till::prog {

void PrintUsage(std::ostream& out) {
  out << "Usage: tillprog-cli [options] PAGE ACTION [ARG...] [-i FILE.csv] [-o FILE.csv] [--rows LIST]\n"
         "       tillprog-cli [options] models\n"
         "       tillprog-cli [options] cmd-set|rsp|sd ACTION [ARG...]\n"
         "       tillprog-cli [options] snapshot|diff|restore|push ... (--ecr LIST | --fleet FILE)\n"
         "       tillprog-cli [options] COMMAND --help\n"
         "\n"
         "Runs one action of one Tillprog page without a window, against the ECR server\n"
         "(tillhubd) or on the page's files.\n"
         "\n"
         "Options:\n"
         "  --home DIR         folder of the settings file tillprog.INI (default: the program's)\n"
         "  --model NAME|N     ECR model for this run, by name or number (see `models`)\n"
         "  --ecr N            ECR logical number for this run (1..99)\n"
         "  --server HOST[:PORT]  ECR server for this run\n"
         "  --password-stdin   read the server password for this run from the first input line\n"
         "  --yes              answer Yes to the page's questions (refused otherwise)\n"
         "  --quiet            no progress and no summary on standard error\n"
         "  -i FILE.csv        load the table from a page file before the action; its first\n"
         "                     line names the page's columns (`PAGE --help`), separated by\n"
         "                     ';' (or ',' or a tab); writing actions check every row first\n"
         "  -o FILE.csv        write the table to a page file after the action (reading\n"
         "                     actions and `show` write it to standard output by default)\n"
         "  --rows LIST        rows to work on, 1-based: 1,3,7-9; picks the action's\n"
         "                     \"-selected\" form\n"
         "  --give-up-after SECONDS  a command the ECR leaves unanswered (codes 10, 21) fails\n"
         "                     the run after this long (default 60; 0: keep trying)\n"
         "  --help             this text; after a COMMAND, that command's actions\n"
         "  --version          the program's version\n"
         "\n"
         "ACTION is one of the page's actions (read, write, delete, make-read-file, ...), or\n"
         "  clear              empty the table (pages with fixed rows refill them)\n"
         "  show               print the table (after -i) as CSV\n"
         "ARG answers, in order, the file names and values the action asks for:\n"
         "  tillprog-cli operators make-read-file /tmp/OPER.txt\n"
         "\n"
         "Pages:";
  // The page names are appended on the "Pages:" line itself, each preceded by one space.
  for (const std::string& p : CliPageNames()) out << ' ' << p;
  out << "\n\nOther commands:\n"
         "  models             the ECR models and their pages\n"
         "  cmd-set            build, show and upload offline command sets (build, show, upload)\n"
         "  rsp                download response sets from the FTP server (download)\n"
         "  sd                 copy command sets to an SD card, import its responses (copy, import)\n"
         "\n"
         "Many ECRs and shops (`COMMAND --help` for each):\n"
         "  snapshot           read every readable page of ECRs into a folder with a manifest\n"
         "  diff               compare two snapshots, or a snapshot with the ECRs (--json)\n"
         "  restore            write a snapshot's pages back to ECRs (--dry-run shows the diff)\n"
         "  push               write one page file to many ECRs (--dry-run shows the diff)\n"
         "  fleet-password     store a shop's server password for a fleet file's PasswordRef\n"
         "\n"
         "Progress goes to standard error: one line redrawn on a terminal, otherwise a line at\n"
         "most once a second, and a summary line at the end.\n"
         "\n"
         "Exit status:\n"
         "  0        done\n"
         "  1        the work failed (the error text is on standard error)\n"
         "  2        wrong command line\n"
         "  130/143  stopped by SIGINT (Ctrl+C) / SIGTERM after the row in flight; a second\n"
         "           signal stops at once\n"
         "A failed or stopped run says how far it got and leaves the -o file as it was; the\n"
         "rows a read got so far go to FILE.csv.partial.\n";
}

void PrintPageHelp(std::ostream& out, const std::string& page, const TfrmBaseFrame& frame) {
  out << "Actions of page " << page << ":\n";
  for (const TFrameAction& a : frame.Actions()) {
    // std::setw only pads the next field, while std::left stays in force until it is changed;
    // switching back to std::right keeps the caption and later output unaffected. Ids longer than
    // 26 characters are not cut and run straight into the caption.
    out << "  " << std::left << std::setw(26) << a.Id << std::right << a.Caption;
    // Actions that use the selection are marked, because --rows is how their rows are chosen here.
    if (a.UsesSelection) out << "  (rows from --rows)";
    out << '\n';
  }
  for (const auto& [alias, id] : PageAliases(frame)) {
    // Resolving with rows shows what --rows would make the alias run. When resolution gives back
    // the alias itself, the "-selected" suffix is appended so that the line still names the row
    // form.
    std::string rowsId = ResolveActionName(frame, alias, true);
    if (rowsId == alias) rowsId += "-selected";
    out << "  " << std::left << std::setw(26) << alias << std::right << "Same as " << id;
    // The --rows note is printed only when the row form differs from the plain target, so aliases
    // whose two forms match take a single line.
    if (rowsId != id) out << " (with --rows: " << rowsId << ")";
    out << '\n';
  }
  // clear and show are not among the frame's actions; they are listed by hand, after the page's
  // own actions and aliases.
  out << "  " << std::left << std::setw(26) << "clear" << std::right << "Empty the table\n";
  out << "  " << std::left << std::setw(26) << "show" << std::right << "Print the table as CSV\n";
  out << "Columns:";
  // Column names in the table's field order; the usage text asks for these names on the first line
  // of an -i file.
  for (const MemFieldDef& f : frame.MemTable.Fields()) out << ' ' << f.Name;
  out << '\n';
}

}  // namespace till::prog
