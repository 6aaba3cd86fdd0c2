/*
 * Command-line front end: the first two arguments name a "verb action" command, whose usage text
 * also marks it as known. Run sets the allowed options per command, parses them, and dispatches to
 * the command-set builder, the CMD file loader, the FTP transfers or the SD card functions. FTP
 * commands connect with host, port and user from options or settings and the password only from
 * settings, and step into --dir. RunOfflineCli maps errors to exit codes: 2 for usage and bad
 * numbers, 1 for offline and filesystem errors, 0 on success.
 */
#include "tool/offline/offline_cli.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "tool/offline/cmd_contents_list.h"
#include "tool/offline/cmd_file_builder.h"
#include "tool/offline/ftp_client.h"
#include "tool/offline/ftp_host_text.h"
#include "tool/offline/ftp_transfers.h"
#include "tool/offline/load_cmd_file_logic.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/sd_card.h"

namespace till::prog {

namespace {

// A type of its own, so RunOfflineCli can print the matching usage after the message and return 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr const char* kFtpOptions =
    "  --host H --port P --user U   the FTP server (default: the settings; H may carry the\n"
    "                               port as H:P; the password is always the one of the settings)\n"
    "  --dir D                      remote directory below the login directory\n";

// Keys are the "verb action" commands. Run uses the map as the list of known commands, and
// PrintVerbUsages scans it in key order.
const std::map<std::string, std::string>& Usages() {
  static const std::map<std::string, std::string> usages = {
      {"cmd-set build",
       "Usage: cmd-set build --kind report|programming|general --serial N [--report F]...\n"
       "                     [--program F]... [--read F]... [--extra F]... --out DIR\n"
       "  Builds a command set from table command files and saves it into DIR.\n"},
      {"cmd-set show", "Usage: cmd-set show FILE\n  Lists the entries of a CMD file.\n"},
      {"cmd-set upload", std::string("Usage: cmd-set upload FILE [--dir D] [--host H] [--port P] [--user U]\n"
                                     "  Puts the command set of the CMD file on the FTP server.\n") +
                             kFtpOptions},
      {"rsp download",
       std::string("Usage: rsp download NAME --to DIR [--delete] [--dir D] [--host H] [--port P] [--user U]\n"
                   "  Gets a response set (or any file) from the FTP server into DIR.\n") +
           kFtpOptions},
      {"sd copy", "Usage: sd copy FILE --to DIR\n  Copies the command set of the CMD file to a folder.\n"},
      {"sd import", "Usage: sd import FILE --to DIR\n  Imports the response set of the RSP file into DIR.\n"},
  };
  return usages;
}

// A multimap keeps every value of a repeated option such as --report, in the order given.
struct Parsed {
  std::vector<std::string> positional;
  std::multimap<std::string, std::string> options;
  bool help = false;

  // With a repeated option, the first value given. A missing required option throws "missing
  // <name>"; a missing optional one gives "".
  std::string One(const std::string& name, bool required) const {
    const auto it = options.find(name);
    if (it == options.end()) {
      if (required) throw UsageError("missing " + name);
      return {};
    }
    return it->second;
  }
  std::vector<std::filesystem::path> All(const std::string& name) const {
    std::vector<std::filesystem::path> out;
    for (auto [it, end] = options.equal_range(name); it != end; ++it) out.emplace_back(it->second);
    return out;
  }
  // Used for flags, which are stored with an empty value.
  bool Has(const std::string& name) const { return options.count(name) > 0; }
};

// "--help" anywhere sets help instead of failing. A valued option takes the next argument even
// when it starts with "--". Example: "rsp download RSP01 --to out --delete" gives positional
// {"RSP01"} and options --to=out and --delete.
Parsed Parse(const std::vector<std::string>& args, std::size_t from, const std::vector<std::string>& valued,
             const std::vector<std::string>& flags) {
  Parsed p;
  auto in = [](const std::vector<std::string>& list, const std::string& s) {
    for (const auto& x : list) {
      if (x == s) return true;
    }
    return false;
  };
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      p.help = true;
    } else if (in(flags, a)) {
      p.options.emplace(a, "");
    } else if (in(valued, a)) {
      if (i + 1 >= args.size()) throw UsageError("missing value after " + a);
      p.options.emplace(a, args[++i]);
    } else if (a.rfind("--", 0) == 0) {
      throw UsageError("unknown option " + a);
    } else {
      p.positional.push_back(a);
    }
  }
  return p;
}

CmdSetKind KindOf(const std::string& text) {
  if (text == "report") return CmdSetKind::Report;
  if (text == "programming") return CmdSetKind::Programming;
  if (text == "general") return CmdSetKind::General;
  throw UsageError("--kind must be report, programming or general");
}

// Every command except show needs the chosen model's FTP/SD path.
void RequireOffline(const OfflineCliContext& ctx) {
  if (!ctx.ftpSdPath) throw EOfflineError("The chosen ECR model has no FTP/SD card path");
}

// Port precedence is --port, then a port inside the host text, then the settings' port. Example:
// host "ftp.x:2121" from settings gives 2121, and --port 21 makes it 21. "21x" fails the
// used-length check; a non-number throws invalid_argument, which RunOfflineCli reports as a bad
// number.
void ConnectFtp(TFtpClient& ftp, const Parsed& p, const OfflineCliContext& ctx, std::ostream& out) {
  // The settings keep the host as the GUI stores it, with a port when it is not 21.
  const FtpHostText host = SplitFtpHostText(p.Has("--host") ? p.One("--host", true) : ctx.host);
  ftp.Host = host.Host;
  ftp.Port = host.Port.value_or(ctx.port);
  if (p.Has("--port")) {
    const std::string port = p.One("--port", true);
    std::size_t used = 0;
    const unsigned long value = std::stoul(port, &used);
    if (used != port.size() || value == 0 || value > 65535) throw UsageError("bad port " + port);
    ftp.Port = static_cast<uint16_t>(value);
  }
  ftp.Username = p.Has("--user") ? p.One("--user", true) : ctx.user;
  ftp.Password = ctx.password;
  if (ftp.Host.empty()) throw EOfflineError("No FTP server: set the host in the FTP settings or give --host");
  TFtpClient::Events events;
  // Status lines go to out; the lambda keeps a reference to out, which outlives the client in Run.
  events.OnStatus = [&out](const std::string& text) { out << text << "\n"; };
  ftp.SetEvents(events);
  ftp.Connect();
  // --dir is split at "/" with empty parts skipped: "/a//b/" changes into a, then b. Each part
  // must exist on the server.
  std::stringstream dirs(p.One("--dir", false));
  std::string dir;
  while (std::getline(dirs, dir, '/')) {
    if (!dir.empty()) ftp.ChangeDir(dir);
  }
}

void PrintEntries(const std::vector<TFilePath>& entries, std::ostream& out) {
  for (const auto& e : entries) out << e.Caption << "\t" << e.Line << "\n";
}

// Checks run before anything is built: the padded serial must not be empty, a report set takes no
// --program or --read files, a programming set takes no --report files, and every given file must
// exist.
int Build(const Parsed& p, const OfflineCliContext& ctx, std::ostream& out) {
  RequireOffline(ctx);
  const CmdSetKind kind = KindOf(p.One("--kind", true));
  const std::string serial = PadSerialNumber(p.One("--serial", true));
  if (serial.empty()) throw EOfflineError("Enter the serial number!");
  const std::filesystem::path folder = p.One("--out", true);
  CmdSetFiles files{p.All("--report"), p.All("--program"), p.All("--read"), p.All("--extra")};
  if (kind == CmdSetKind::Report && !(files.programming.empty() && files.read.empty())) {
    throw UsageError("a report set takes only --report and --extra files");
  }
  if (kind == CmdSetKind::Programming && !files.report.empty()) {
    throw UsageError("a programming set takes no --report files");
  }
  for (const auto& list : {files.report, files.programming, files.read, files.additional}) {
    for (const auto& f : list) {
      if (!std::filesystem::is_regular_file(f))
        throw EOfflineError("The file: " + f.string() + " not exists!");
    }
  }
  const TCmdFileBuilder builder(kind, ctx.ecrLogNo, serial, ctx.codeTableIndex);
  TCmdContentsList list;
  list.Assign(builder.Build(files));
  const auto path = list.Save(folder, builder.CmdName());
  PrintEntries(list.Entries(), out);
  out << list.NameLabel() << "\n" << path.string() << "\n";
  return 0;
}

// The usage of every action of a verb ("cmd-set" -> build, show, upload).
bool PrintVerbUsages(const std::string& verb, std::ostream& out) {
  bool any = false;
  for (const auto& [name, usage] : Usages()) {
    if (name.rfind(verb + " ", 0) != 0) continue;
    out << (any ? "\n" : "") << usage;
    any = true;
  }
  return any;
}

// Every error of tillprog-cli starts so, whichever part of it failed.
constexpr const char* kErrorPrefix = "tillprog-cli: ";

// "verb --help" prints the verb's usages only when the verb is known. Each command accepts only
// its own options, so, for example, --delete with upload is an unknown option. Build takes no
// positional argument; every other command takes exactly one. When a transfer throws, the client's
// destructor closes the handle without a "Disconnected" status.
int Run(const std::vector<std::string>& args, const OfflineCliContext& ctx, std::ostream& out) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h") && PrintVerbUsages(args[0], out)) return 0;
  if (args.size() < 2) throw UsageError("a verb and its action are needed: cmd-set, rsp or sd");
  const std::string verb = args[0] + " " + args[1];
  const auto usage = Usages().find(verb);
  if (usage == Usages().end()) throw UsageError("unknown command " + verb);
  std::vector<std::string> valued, flags;
  if (verb == "cmd-set build")
    valued = {"--kind", "--serial", "--report", "--program", "--read", "--extra", "--out"};
  if (verb == "cmd-set upload") valued = {"--dir", "--host", "--port", "--user"};
  if (verb == "rsp download") {
    valued = {"--to", "--dir", "--host", "--port", "--user"};
    flags = {"--delete"};
  }
  if (verb == "sd copy" || verb == "sd import") valued = {"--to"};
  const Parsed p = Parse(args, 2, valued, flags);
  if (p.help) {
    out << usage->second;
    return 0;
  }
  if (verb == "cmd-set build") {
    if (!p.positional.empty()) throw UsageError("unexpected " + p.positional.front());
    return Build(p, ctx, out);
  }
  if (p.positional.size() != 1) throw UsageError("one FILE or NAME is needed");
  const std::string& file = p.positional.front();
  if (verb == "cmd-set show") {
    TfmLoadCmdFileLogic load;
    load.Load(file);
    PrintEntries(load.Entries(), out);
    out << load.NameLabel() << "\n";
    return 0;
  }
  RequireOffline(ctx);
  if (verb == "cmd-set upload") {
    TFtpClient ftp;
    ConnectFtp(ftp, p, ctx, out);
    out << UploadCommandSet(ftp, file, DayDate::Today()) << "\n";
    ftp.Disconnect();
    return 0;
  }
  // Every command from here on needs --to.
  const std::filesystem::path to = p.One("--to", true);
  if (verb == "rsp download") {
    TFtpClient ftp;
    ConnectFtp(ftp, p, ctx, out);
    out << DownloadFile(ftp, file, to, ctx.codeTableIndex, p.Has("--delete")) << "\n";
    ftp.Disconnect();
    return 0;
  }
  if (verb == "sd copy") {
    out << CopyCommandSetToFolder(file, to) << "\n";
    return 0;
  }
  // sd import is the only command left once the others have returned.
  out << ImportFromSdCard(file, to, ctx.codeTableIndex) << "\n";
  return 0;
}

}  // namespace

int RunOfflineCli(const std::vector<std::string>& args, const OfflineCliContext& ctx, std::ostream& out,
                  std::ostream& err) {
  try {
    return Run(args, ctx, out);
  } catch (const UsageError& e) {
    err << kErrorPrefix << e.what() << "\n";
    // Prints the full command's usage when it is known, or every usage of the verb when only a
    // verb was given.
    if (args.size() >= 2) {
      const auto usage = Usages().find(args[0] + " " + args[1]);
      if (usage != Usages().end()) err << usage->second;
    } else if (args.size() == 1) {
      PrintVerbUsages(args[0], err);
    }
    return 2;
  } catch (const std::invalid_argument& e) {
    err << kErrorPrefix << "bad number: " << e.what() << "\n";
    return 2;
  } catch (const EOfflineError& e) {
    err << kErrorPrefix << e.what() << "\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    err << kErrorPrefix << e.what() << "\n";
    return 1;
  }
}

}  // namespace till::prog
