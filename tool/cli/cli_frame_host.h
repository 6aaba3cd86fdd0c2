#pragma once
// The window a page hangs in when tillprog-cli runs it: file and input boxes are answered from the
// command line's arguments in order, questions only with --yes, messages go to the error stream,
// workers run under a progress line there.
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "tool/cli/cli_options.h"
#include "tool/shell/frame_host.h"
#include "tool/shell/terminal_progress_runner.h"

namespace till::prog {

class TfmMainLogic;

// A question the page asked that a non-interactive run does not answer by itself: the command
// line lacks its --yes.
class ECliQuestionRefused : public ECliUsage {
 public:
  using ECliUsage::ECliUsage;
};

using PictureLoader = std::function<TPixelImage(const std::string& path)>;

class CliFrameHost : public IFrameHost, public MessageBoxHelper {
 public:
  CliFrameHost(std::ostream& err, std::vector<std::string> args, bool yes, PictureLoader pictures,
               ProgressStyle progress = ProgressStyle::Lines);
  ~CliFrameHost() override;
  CliFrameHost(const CliFrameHost&) = delete;
  CliFrameHost& operator=(const CliFrameHost&) = delete;

  // The logic whose settings the pages see; set before a page runs.
  void SetLogic(TfmMainLogic* logic) { logic_ = logic; }
  // The action being run, for the texts of a missing argument.
  void SetActionName(std::string name) { action_ = std::move(name); }
  // Nobody is there to press Cancel: a command the ECR leaves unanswered this long fails the run.
  void SetGiveUpAfter(int seconds) { giveUpAfterSeconds_ = seconds; }

  EcrConnection Connection() const override;
  IProgressRunner& Runner() override { return runner_; }
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& value) override;
  TPixelImage LoadPicture(const std::string& path) override;
  bool PagesOutliveActions() const override { return false; }
  int ItemLinesCount() const override;
  // Stores the count in the settings file, and nothing else: the run's --ecr, --server and
  // --model stay this run's.
  void SetItemLinesCount(int count) override;

  MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                     std::string_view title) override;

  // An error box was shown (a failed worker, a refused file): the run fails.
  bool ErrorShown() const { return errorShown_; }
  // The last error box's text; a job over many pages forgets it before each page.
  const std::string& LastError() const { return lastError_; }
  void ForgetError() {
    errorShown_ = false;
    lastError_.clear();
  }
  // The first worker run a stop signal ended, with how far it got.
  const std::optional<TRunStop>& RunStop() const { return runner_.Stop(); }
  // Arguments no box asked for.
  std::vector<std::string> UnusedArgs() const;

 private:
  std::string NextArg(const char* what);

  std::ostream& err_;
  std::vector<std::string> args_;
  std::size_t nextArg_ = 0;
  bool yes_;
  PictureLoader pictures_;
  TerminalProgressRunner runner_;
  TfmMainLogic* logic_ = nullptr;
  std::string action_;
  int giveUpAfterSeconds_ = 0;
  bool errorShown_ = false;
  std::string lastError_;
};

}  // namespace till::prog
