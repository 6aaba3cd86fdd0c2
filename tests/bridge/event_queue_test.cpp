/*
 * Tests EventQueue, a file-backed queue of HubEvents. Append gives each event a rising seq,
 * ReadAfter returns events in seq order, Remove deletes acknowledged ones, and QueueId is a
 * 16-character id kept across reopenings. Append takes a limit and reports how many events were
 * stored and how many dropped. Several EventQueue objects on one file see each other's commits,
 * and a file that is no queue makes the constructor throw QueueError naming its path.
 */
#include "bridge/event_queue.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace till::bridge {
namespace {

// The ECR number cycles through 1, 2 and 3, and timeMs is 1000+i. The eighth text field carries
// firstLine+i, so events from separate calls stay distinguishable.
std::vector<HubEvent> Events(int count, int firstLine = 1) {
  std::vector<HubEvent> out;
  for (int i = 0; i < count; ++i) {
    HubEvent e;
    e.timeMs = 1000 + i;
    e.ecr = uint8_t(1 + i % 3);
    e.set = 1;
    e.code = 134;
    e.text = "00001234;5;7;1000;1.29;1;1;" + std::to_string(firstLine + i) + ";";
    out.push_back(e);
  }
  return out;
}

std::vector<int64_t> Seqs(const std::vector<HubEvent>& events) {
  std::vector<int64_t> out;
  for (const auto& e : events) out.push_back(e.seq);
  return out;
}

class EventQueueTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path file = dir / "bridge.queue";
};

TEST_F(EventQueueTest, EventsComeBackInOrderUntilRemovedAndSurviveReopening) {
  std::string id;
  {
    EventQueue q(file, EventQueue::Mode::Durable);
    id = q.QueueId();
    EXPECT_EQ(id.size(), 16u);
    auto events = Events(5);
    // Append writes each assigned seq back into the passed events; with limit 0 all five are
    // stored.
    EXPECT_EQ(q.Append(events, 0).stored, 5u);
    EXPECT_EQ(Seqs(events), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // Acknowledgements may come out of order; what is left keeps its order.
    q.Remove({2, 4, 99});
    EXPECT_EQ(q.Count(), 3);
  }
  EventQueue q(file, EventQueue::Mode::Relaxed);
  EXPECT_EQ(q.QueueId(), id);
  const auto left = q.ReadAfter(0, 10);
  // left[1] is Events(5)[2], with ecr 1+2%3=3 and timeMs 1002, as the checks below expect.
  EXPECT_EQ(Seqs(left), (std::vector<int64_t>{1, 3, 5}));
  EXPECT_EQ(left[1].text, Events(5)[2].text);
  EXPECT_EQ(left[1].ecr, 3);
  EXPECT_EQ(left[1].timeMs, 1002);
  // Only seqs above 1 are returned, at most one of them, so the result is 3.
  EXPECT_EQ(Seqs(q.ReadAfter(1, 1)), (std::vector<int64_t>{3}));
}

TEST_F(EventQueueTest, ASeqIsNeverHandedOutTwiceAlsoAfterTheQueueRanEmpty) {
  {
    EventQueue q(file, EventQueue::Mode::Durable);
    auto events = Events(3);
    q.Append(events, 0);
    q.Remove(Seqs(events));
    EXPECT_EQ(q.Count(), 0);
  }
  EventQueue q(file, EventQueue::Mode::Durable);
  auto more = Events(2);
  q.Append(more, 0);
  // Numbering goes on from 4 after the queue ran empty and was reopened, so a seq is not reused.
  EXPECT_EQ(Seqs(more), (std::vector<int64_t>{4, 5}));
  ASSERT_TRUE(q.LastStored());
  EXPECT_EQ(q.LastStored()->seq, 5);
  // The last of Events(2) has ecr 1+1%3=2.
  EXPECT_EQ(q.LastStored()->ecr, 2);
}

TEST_F(EventQueueTest, TheLimitDropsWhatDoesNotFitAndAdmitsAgainWhenThereIsRoom) {
  EventQueue q(file, EventQueue::Mode::Durable);
  auto first = Events(4);
  auto r = q.Append(first, 6);
  EXPECT_EQ(r.stored, 4u);
  auto second = Events(4, 5);
  r = q.Append(second, 6);
  EXPECT_EQ(r.stored, 2u);
  EXPECT_EQ(r.dropped, 2u);
  // A refused event keeps seq 0 because none was assigned.
  EXPECT_EQ(second[2].seq, 0);
  EXPECT_EQ(q.Count(), 6);
  // The oldest stay; the newest were refused.
  EXPECT_EQ(q.ReadAfter(0, 10).back().text, Events(1, 6)[0].text);
  q.Remove({1, 2});
  auto third = Events(3, 9);
  r = q.Append(third, 6);
  // After two are removed, four of six places are taken, so two of the three fit.
  EXPECT_EQ(r.stored, 2u);
  EXPECT_EQ(q.Count(), 6);
}

TEST_F(EventQueueTest, TwoConnectionsSeeEachOthersCommits) {
  EventQueue writer(file, EventQueue::Mode::Durable);
  EventQueue reader(file, EventQueue::Mode::Relaxed);
  EXPECT_EQ(writer.QueueId(), reader.QueueId());
  auto events = Events(3);
  writer.Append(events, 0);
  EXPECT_EQ(reader.ReadAfter(0, 10).size(), 3u);
  reader.Remove({1});
  reader.SetState("broker", "connected");
  EXPECT_EQ(writer.Count(), 2);
  // A ReadOnly connection still sees the state and count committed through the other connections.
  EventQueue status(file, EventQueue::Mode::ReadOnly);
  EXPECT_EQ(status.State("broker"), "connected");
  EXPECT_EQ(status.Count(), 2);
}

TEST_F(EventQueueTest, AFileThatIsNoQueueIsRefusedWithItsPath) {
  test::WriteFile(file, "this is not a database, just text that is long enough to look like a header\n");
  try {
    EventQueue q(file, EventQueue::Mode::Durable);
    FAIL() << "opened";
  } catch (const QueueError& e) {
    // The message must contain the file's path.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace till::bridge
