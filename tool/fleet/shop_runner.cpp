/*
 * Runs every shop's job on a thread of its own while the calling thread draws the progress table.
 * Jobs report through a BoardStatus that writes into the shared Board under its mutex. End also
 * counts the ended shops and wakes Serve, which redraws on a timer and returns once that count
 * reaches the number of shops; RunShops then joins the threads. Each thread writes only its own
 * slot of the outcomes.
 */
#include "tool/fleet/shop_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ostream>
#include <thread>

namespace till::prog {
namespace {

using Clock = std::chrono::steady_clock;

struct Row {
  std::string name, text;
  bool changed = false, ended = false;
};

class Board {
 public:
  Board(const std::vector<ShopJob>& jobs, std::ostream& err, ProgressStyle style) : err_(err), style_(style) {
    for (const ShopJob& j : jobs) {
      // Every row starts as changed, so the first plain draw lists every shop with "waiting".
      rows_.push_back({j.Name, "waiting", true, false});
      width_ = std::max(width_, j.Name.size());
    }
  }

  void Show(std::size_t shop, const std::string& text) {
    std::lock_guard lock(mutex_);
    rows_[shop].text = text;
    rows_[shop].changed = true;
  }
  void End(std::size_t shop, const std::string& text) {
    {
      std::lock_guard lock(mutex_);
      rows_[shop].text = text;
      rows_[shop].changed = true;
      rows_[shop].ended = true;
      ++ended_;
    }
    wake_.notify_all();
  }

  // Draws the table, then its changes at most every quarter second on a terminal and once a
  // second per shop into a pipe, the last time once every shop has ended (however soon that is).
  void Serve() {
    std::unique_lock lock(mutex_);
    const auto period =
        style_ == ProgressStyle::Redraw ? std::chrono::milliseconds(250) : std::chrono::seconds(1);
    Draw();
    do {
      // The predicate is checked under the lock before the wait, so an End that came before the
      // wait is not missed. With no jobs, 0 == 0 and Serve returns at once.
      wake_.wait_for(lock, period, [&] { return ended_ == rows_.size(); });
      // There is one more draw after the last End, so every final text is shown before Serve
      // returns.
      Draw();
    } while (ended_ < rows_.size());
  }

 private:
  std::string Line(const Row& r) const {
    std::string text = r.text;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::string line = r.name + std::string(width_ - r.name.size() + 2, ' ') + text;
    // On a terminal, lines are cut to 79 characters so none wraps. Moving up rows_.size() lines
    // assumes exactly one screen line per row.
    if (style_ == ProgressStyle::Redraw && line.size() > 79) line.resize(79);
    return line;
  }

  void Draw() {
    if (style_ == ProgressStyle::Quiet) return;
    if (style_ == ProgressStyle::Redraw) {
      // Back to the table's first line, then every line anew.
      if (drawn_) err_ << "\x1b[" << rows_.size() << 'F';
      for (const Row& r : rows_) err_ << "\x1b[2K" << Line(r) << '\n';
      drawn_ = true;
    } else {
      // Into a pipe, only rows whose text changed since the last draw are written again.
      for (Row& r : rows_)
        if (r.changed) err_ << Line(r) << '\n';
    }
    for (Row& r : rows_) r.changed = false;
    err_ << std::flush;
  }

  std::ostream& err_;
  ProgressStyle style_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Row> rows_;
  std::size_t width_ = 0, ended_ = 0;
  bool drawn_ = false;
};

class BoardStatus : public ShopStatus {
 public:
  BoardStatus(Board& board, std::size_t shop) : board_(board), shop_(shop) {}
  void Show(const std::string& text) override { board_.Show(shop_, text); }

 private:
  Board& board_;
  std::size_t shop_;
};

}  // namespace

std::vector<ShopOutcome> RunShops(const std::vector<ShopJob>& jobs, std::ostream& err, ProgressStyle style) {
  std::vector<ShopOutcome> outcomes(jobs.size());
  Board board(jobs, err, style);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    threads.emplace_back([&, i] {
      BoardStatus status(board, i);
      try {
        outcomes[i] = jobs[i].Run(status);
      } catch (const std::exception& e) {
        // A throwing job gets status 2, no output and the exception's text as its problem.
        outcomes[i] = {2, {}, e.what()};
      }
      const ShopOutcome& o = outcomes[i];
      // A failed job with no problem text is shown by its status; status 1 reads "ended with exit
      // status 1".
      board.End(i, o.Status == 0       ? "done"
                   : o.Problem.empty() ? "ended with exit status " + std::to_string(o.Status)
                                       : o.Problem);
    });
  }
  // Board and outcomes are captured by reference, so the threads are joined before either goes out
  // of scope.
  board.Serve();
  for (std::thread& t : threads) t.join();
  return outcomes;
}

}  // namespace till::prog
