#pragma once
// Offscreen Qt for the GUI tests: one application object, a page class that stands in for the
// real pages (a keyed table with a check, actions in every placement), a window host that
// answers file and input dialogs from queues, and a message box that records.
#include <QApplication>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "tool/gui/gui_frame_host.h"
#include "tool/shell/base_frame.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"

namespace till::test {
using namespace till::prog;

inline void EnsureApplication() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_tool_gui";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Runs the events until done() holds or the deadline passes.
inline bool ProcessUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Code (key), Name (checked: "bad" is refused), Price (currency), Active, Total (read-only).
class FakeFrame : public TfrmBaseFrame {
 public:
  explicit FakeFrame(IFrameHost& host) : TfrmBaseFrame(host) {
    MemTable.DefineFields({{"Code", FieldType::Integer, 0, true},
                           {"Name", FieldType::String, 20},
                           {"Price", FieldType::Currency},
                           {"Active", FieldType::Boolean},
                           {"Total", FieldType::Integer}});
    MemTable.SetPrimaryIndex("ByCode", {"Code"});
    MemTable.AfterInsert = [](::till::prog::MemTable& t) { t.SetString("Name", "New"); };
    MemTable.BeforePost = [](::till::prog::MemTable& t) {
      if (t.AsString("Name") == "bad") throw std::runtime_error("Name is bad");
    };
    Columns = {{"Code", "Code", 50, false, "", true},
               {"Name", "Item name", 120, false, "", true},
               {"Price", "Price", 70, false, "0.00", true},
               {"Active", "Active", 40, false, "", true},
               {"Total", "Total", 60, true, "", true}};
    AddAction({"read", "Read ALL", "Read all rows from the ECR", "ECRCommands", fpEcrMenu | fpPageToolBar,
               [this] { ++reads; }});
    AddAction({"make-read-file", "Make read file", "", "FileCommands", fpFtpMenu | fpFtpToolBar,
               [] { throw std::runtime_error("no file today"); }});
    AddAction({"clear-selected", "Clear selected", "", "TableCommands", fpPopup,
               [this] { seenSelected = MemTable.SelectedCount(); }, true});
  }

  int reads = 0;
  std::size_t seenSelected = 0;
};

// A page whose grid only shows (the report pages).
class FakeReportFrame : public FakeFrame {
 public:
  explicit FakeReportFrame(IFrameHost& host) : FakeFrame(host) { Permissions = {false, false, false}; }
};

// Registers the stand-ins for every page class of the given models, after the page folders'
// own registrations, so the tests see the same pages whatever the folders hold today.
inline void RegisterFakePages(const std::vector<std::string>& models) {
  FindFrameClass("");  // the page folders register first
  for (const auto& name : models) {
    const TEcrModel& model = EcrModelAt(FindEcrModel(name));
    for (int i = 0; i < model.FrameCount; ++i) {
      const std::string cls(model.Frames[std::size_t(i)]);
      const bool report = cls.find("Rep") != std::string::npos || cls.find("Regs") != std::string::npos;
      RegisterFrameClass(TFrameClass{cls, "fake", [cls] { return "Fake " + cls.substr(9); },
                                     [report](IFrameHost& host) -> std::unique_ptr<TfrmBaseFrame> {
                                       if (report) return std::make_unique<FakeReportFrame>(host);
                                       return std::make_unique<FakeFrame>(host);
                                     }});
    }
  }
}

// The window's services without dialogs.
class QueuedGuiHost : public GuiFrameHost {
 public:
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override {
    saveRequests.push_back(request);
    return Pop(saveNames);
  }
  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override {
    openRequests.push_back(request);
    return Pop(openNames);
  }
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& value) override {
    prompts.push_back(title + "|" + prompt + "|" + value);
    return Pop(inputs);
  }

  std::deque<std::optional<std::string>> saveNames, openNames, inputs;
  std::vector<TFileDialogRequest> saveRequests, openRequests;
  std::vector<std::string> prompts;

 private:
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& queue) {
    if (queue.empty()) return std::nullopt;
    auto value = queue.front();
    queue.pop_front();
    return value;
  }
};

struct ShownMessage {
  std::string Text;
  int Kind;
};

// Installed for its lifetime; Yes/No questions answer from a queue (No when empty).
class RecordingBoxes : public MessageBoxHelper {
 public:
  RecordingBoxes() { InstallMessageBox(this); }
  ~RecordingBoxes() override { InstallMessageBox(nullptr); }
  MessageResult Show(std::string_view text, int kind, MessageButtons buttons, std::string_view) override {
    shown.push_back({std::string(text), kind});
    if (OnShow) OnShow();
    if (buttons == MessageButtons::Ok) return MessageResult::Ok;
    if (answers.empty()) return MessageResult::No;
    const bool yes = answers.front();
    answers.pop_front();
    return yes ? MessageResult::Yes : MessageResult::No;
  }
  std::vector<ShownMessage> shown;
  std::deque<bool> answers;
  std::function<void()> OnShow;
};

}  // namespace till::test
