#pragma once
// "Search for ECRs": the options, the discovered ECRs and the actions log over TSearchEngine,
// whose thread works on the server's line while the server is stopped.
#include <QDialog>
#include <memory>
#include <string>

#include "server/line/search_engine.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;

namespace till::hub {
class THub;
}

namespace till::hub::gui {

class TfmSearch : public QDialog, public TSearchWindow {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 500;
  static constexpr int kMaxActions = 101;

  TfmSearch(THub& hub, QWidget* parent = nullptr);
  ~TfmSearch() override;

  // "Start search": false when an option fails its check (the message was shown).
  bool StartSearch();
  // A line of the search thread's log in the interface language.
  static QString LogLine(const std::string& text);
  void StopSearch();
  bool Searching() const { return engine_ != nullptr; }

  void done(int result) override;  // closing stops the search first

  QWidget* gbOptions;
  QLineEdit* eFromEcr;
  QLineEdit* eToEcr;
  QListWidget* clbSpeeds;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QTreeWidget* lvECRs;
  QPlainTextEdit* mmActions;

 private:
  // Search thread.
  void MessagePosted() override;
  void SearchEnded() override;

  void TakeMessages();
  void RefreshList();
  void EnableOptions(bool enable);

  std::string portName_;
  std::string devicePath_;
  std::unique_ptr<TSearchEngine> engine_;
  int searchNo_ = 0;  // which search a queued end belongs to; set before its thread starts
  QTimer* timer_;
};

}  // namespace till::hub::gui
