/*
 * Answers a page's dialog requests from the command line instead of a window. File names and input
 * values are taken from the argument list through one shared cursor, in the order the boxes are
 * raised. Yes/no questions are answered Yes only when --yes was given, and other messages are
 * written to the error stream, with error boxes remembered so the caller can fail the run.
 * Settings-dependent calls need SetLogic first and throw std::logic_error otherwise.
 */
#include "tool/cli/cli_frame_host.h"

#include <ostream>

#include "tool/shell/main_logic.h"

namespace till::prog {

CliFrameHost::CliFrameHost(std::ostream& err, std::vector<std::string> args, bool yes, PictureLoader pictures,
                           ProgressStyle progress)
    : err_(err), args_(std::move(args)), yes_(yes), pictures_(std::move(pictures)), runner_(err, progress) {
  // Registers this object as the message box helper, so boxes the pages raise arrive in Show; the
  // destructor installs none again.
  InstallMessageBox(this);
}

CliFrameHost::~CliFrameHost() { InstallMessageBox(nullptr); }

EcrConnection CliFrameHost::Connection() const {
  if (!logic_) throw std::logic_error("CliFrameHost without settings");
  EcrConnection c = logic_->Connection();
  // The give-up time is the command line's, set through SetGiveUpAfter, and overrides what the
  // logic's connection carries.
  c.GiveUpAfterSeconds = giveUpAfterSeconds_;
  return c;
}

std::string CliFrameHost::NextArg(const char* what) {
  // Arguments are consumed strictly in order: the first box gets args_[0], the next args_[1];
  // running out is a usage error naming the action, e.g. "make-read-file needs a FILE argument".
  if (nextArg_ >= args_.size()) throw ECliUsage(action_ + " needs a " + what + " argument");
  return args_[nextArg_++];
}

std::optional<std::string> CliFrameHost::SaveFileName(const TFileDialogRequest&) { return NextArg("FILE"); }

std::optional<std::string> CliFrameHost::OpenFileName(const TFileDialogRequest&) { return NextArg("FILE"); }

std::optional<std::string> CliFrameHost::InputText(const std::string&, const std::string& prompt,
                                                   const std::string&) {
  // Uses the same cursor as NextArg, but the message quotes the page's prompt so the user sees
  // which value is missing.
  if (nextArg_ >= args_.size()) throw ECliUsage(action_ + " needs a VALUE argument (" + prompt + ")");
  return args_[nextArg_++];
}

TPixelImage CliFrameHost::LoadPicture(const std::string& path) {
  if (!pictures_) throw std::runtime_error("This program cannot decode pictures: " + path);
  return pictures_(path);
}

int CliFrameHost::ItemLinesCount() const {
  if (!logic_) throw std::logic_error("CliFrameHost without settings");
  return logic_->Settings.ItemLinesCount;
}

void CliFrameHost::SetItemLinesCount(int count) {
  if (!logic_) throw std::logic_error("CliFrameHost without settings");
  logic_->Settings.ItemLinesCount = count;
  // The file is reloaded into a fresh object and only the count is changed before saving, so this
  // run's overrides held in logic_->Settings never reach the file.
  TillprogSettings stored;
  stored.LoadSettings(logic_->IniPath());
  stored.ItemLinesCount = count;
  stored.SaveSettings(logic_->IniPath());
}

MessageResult CliFrameHost::Show(std::string_view text, int kind, MessageButtons buttons, std::string_view) {
  // A yes/no question either throws ECliQuestionRefused without --yes, or is echoed with "-> Yes
  // (--yes)" and answered Yes.
  if (buttons == MessageButtons::YesNo) {
    if (!yes_)
      throw ECliQuestionRefused("The page asks \"" + std::string(text) + "\": give --yes to answer Yes");
    err_ << text << " -> Yes (--yes)\n";
    return MessageResult::Yes;
  }
  // Error boxes set the flag ErrorShown reports, keep their text, and get the program's name as
  // prefix; other kinds print plain.
  if (kind == mkError) {
    errorShown_ = true;
    lastError_ = text;
    err_ << "tillprog-cli: ";
  }
  err_ << text << '\n';
  return MessageResult::Ok;
}

std::vector<std::string> CliFrameHost::UnusedArgs() const {
  // The arguments from the cursor on; when no box asked for any, that is all of them.
  return {args_.begin() + std::ptrdiff_t(nextArg_), args_.end()};
}

}  // namespace till::prog
