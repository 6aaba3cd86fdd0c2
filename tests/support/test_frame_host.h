#pragma once
// A page's window for tests: file dialogs and input boxes answer from queues the test fills,
// questions answer from a queue (No when empty), messages are recorded, workers run under the
// terminal progress runner into a string stream.
#include <deque>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "tool/shell/frame_host.h"
#include "tool/shell/terminal_progress_runner.h"

namespace till::test {
using namespace till::prog;

class TestFrameHost : public IFrameHost, public MessageBoxHelper {
 public:
  TestFrameHost() : runner_(progress) { InstallMessageBox(this); }
  ~TestFrameHost() override { InstallMessageBox(nullptr); }

  EcrConnection Connection() const override { return connection; }
  IProgressRunner& Runner() override { return runner_; }
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override {
    saveRequests.push_back(request);
    return Pop(saveNames);
  }
  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override {
    openRequests.push_back(request);
    return Pop(openNames);
  }
  std::optional<std::string> InputText(const std::string&, const std::string& prompt,
                                       const std::string&) override {
    prompts.push_back(prompt);
    return Pop(inputs);
  }
  TPixelImage LoadPicture(const std::string& path) override {
    if (!picture) throw std::runtime_error("no picture for " + path);
    return *picture;
  }
  int ItemLinesCount() const override { return itemLines; }
  void SetItemLinesCount(int count) override { itemLines = count; }
  void TableChanged() override { ++tableChanges; }
  bool PagesOutliveActions() const override { return pagesOutliveActions; }

  MessageResult Show(std::string_view text, int kind, MessageButtons buttons, std::string_view) override {
    messages.push_back(std::string(text));
    kinds.push_back(kind);
    if (buttons == MessageButtons::Ok) return MessageResult::Ok;
    if (answers.empty()) return MessageResult::No;
    const bool yes = answers.front();
    answers.pop_front();
    return yes ? MessageResult::Yes : MessageResult::No;
  }

  EcrConnection connection;
  std::deque<std::optional<std::string>> saveNames, openNames, inputs;
  std::deque<bool> answers;  // Yes/No questions, in order
  std::vector<TFileDialogRequest> saveRequests, openRequests;
  std::vector<std::string> prompts, messages;
  std::vector<int> kinds;
  std::optional<TPixelImage> picture;
  int itemLines = 2400;
  int tableChanges = 0;
  bool pagesOutliveActions = true;  // false: a page for one action, as tillprog-cli runs it
  std::ostringstream progress;

 private:
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
  TerminalProgressRunner runner_;
};

}  // namespace till::test
