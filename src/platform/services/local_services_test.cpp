/*
 * Tests the outbox first on its own, for its line format, its behaviour without a usable folder
 * and writes from many threads, and then the services that write to it. The service tests build a
 * LocalServices from a few options, call a part directly and read back either its state or the
 * JSON lines in a temporary folder. Threaded tests join the workers before they look at plain
 * variables or the file.
 */
#include "platform/services/local_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/services_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using services_test::ReadLines;
using services_test::TempFolder;

// Lists the keys in the order they stand in the line, so a test can check the order as well as the
// names.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(ServiceOutboxTest, AppendsOneJsonLinePerCallInTheSaveFolder) {
  TempFolder dir;
  // The test does not create "nested" itself, so the lines read back below also show that the
  // outbox makes its folder.
  ServiceOutbox outbox((dir.path / "nested").string());
  EXPECT_EQ(outbox.filePath(), (dir.path / "nested" / "analytics-outbox.jsonl").string());
  // "zeta" stands before "alpha" so that keys sorted by name would fail the check below; the
  // caller's order has to survive, after time, service and call.
  outbox.Write("analytics", "log_event", {{"name", "game_start"}, {"zeta", 1}, {"alpha", 2}});
  outbox.Write("social", "activate_app");

  auto lines = ReadLines(outbox.filePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"time", "service", "call", "name", "zeta", "alpha"}));
  EXPECT_EQ(lines[0]["service"], "analytics");
  EXPECT_EQ(lines[1]["call"], "activate_app");
  std::string time = lines[0]["time"];
  ASSERT_EQ(time.size(), 24u) << time;  // 2026-01-02T03:04:05.678Z
  // The date takes the ten characters 0 to 9, so the separator stands at index 10.
  EXPECT_EQ(time[10], 'T');
  EXPECT_EQ(time.back(), 'Z');
}

TEST(ServiceOutboxTest, WithoutAFolderOrWithAnUnwritableOneNothingIsKeptAndNothingCrashes) {
  ServiceOutbox none("");
  none.Write("analytics", "log_event");
  EXPECT_EQ(none.filePath(), "");

  TempFolder dir;
  fs::create_directories(dir.path);
  std::ofstream(dir.path / "file") << "x";  // a file where the folder should be
  LogCapture log;
  ServiceOutbox blocked((dir.path / "file").string());
  blocked.Write("analytics", "a");
  blocked.Write("analytics", "b");
  int warnings = 0;
  // rfind with position 0 matches only at the start of the text, and the bool adds 0 or 1. Two
  // failed writes must give one warning, so a blocked folder does not flood the log.
  for (const auto& e : log.entries) warnings += e.text.rfind("ServiceOutbox : Write : ", 0) == 0;
  EXPECT_EQ(warnings, 1);
}

TEST(ServiceOutboxTest, LinesFromManyThreadsStayWhole) {
  TempFolder dir;
  ServiceOutbox outbox(dir.path.string());
  constexpr int kThreads = 8, kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run; the outbox is
    // shared by reference and outlives them, as they are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) outbox.Write("analytics", "log_event", {{"thread", t}, {"i", i}});
    });
  }
  for (auto& th : threads) th.join();
  auto lines = ReadLines(outbox.filePath());  // throws on a torn line
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  // Threads may interleave in any way, but the lines of one thread must keep their order. next[t]
  // holds the number expected next from thread t, so a lost, doubled or swapped line shows up.
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    int t = line["thread"];
    EXPECT_EQ(line["i"], next[t]++);
  }
}

// Each test gets its own folder. Outbox reads the file afresh on each call, so it shows what was
// written up to then.
class LocalServicesTest : public ::testing::Test {
 protected:
  TempFolder dir;
  std::vector<nlohmann::ordered_json> Outbox(LocalServices& s) { return ReadLines(s.outbox.filePath()); }
};

TEST_F(LocalServicesTest, ReadinessIsAnsweredOnAWorkerThreadWithTheConfiguredStatus) {
  for (EDependencyStatus status : {EDependencyStatus::Available, EDependencyStatus::UnavailableUpdating}) {
    // Both rounds use the same folder, and the second set appends to the first one's file. That is
    // why two lines are expected after the loop, in the order of the statuses.
    LocalServices s({.saveFolder = dir.path.string(), .analyticsReadyDelaySeconds = 0, .analyticsStatus = status});
    std::atomic<bool> answered{false};
    std::thread::id answerThread;
    // Starts with a status that neither round configures, so an answer that never set it could not
    // pass.
    EDependencyStatus got = EDependencyStatus::UnavailableOther;
    s.analytics.CheckAndFixDependencies([&](EDependencyStatus st) {
      answerThread = std::this_thread::get_id();
      got = st;
      answered = true;
    });
    // Joining the worker makes its writes to answerThread and got visible here, though neither is
    // atomic.
    s.analytics.WaitForAnswers();
    ASSERT_TRUE(answered);
    EXPECT_NE(answerThread, std::this_thread::get_id());
    EXPECT_EQ(got, status);
  }
  auto lines = ReadLines((dir.path / "analytics-outbox.jsonl").string());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["status"], "available");
  EXPECT_EQ(lines[1]["status"], "unavailable_updating");
}

TEST_F(LocalServicesTest, APendingAnswerIsCancelledWhenTheServicesGoAway) {
  std::atomic<bool> answered{false};
  {
    // With an hour's delay the worker is still waiting when the block ends, so the destructor has
    // to wake it. The flag is declared outside the block and outlives the worker.
    LocalServices s({.saveFolder = dir.path.string(), .analyticsReadyDelaySeconds = 3600});
    s.analytics.CheckAndFixDependencies([&](EDependencyStatus) { answered = true; });
  }  // must return at once, not after an hour
  EXPECT_FALSE(answered);
}

TEST_F(LocalServicesTest, EventsAreKeptOnlyWhileCollectionIsEnabled) {
  LocalServices s({.saveFolder = dir.path.string()});
  // Dropped because collection starts disabled; no call has switched it off yet.
  s.analytics.LogEvent("before", {});
  s.analytics.SetAnalyticsCollectionEnabled(true);
  s.analytics.LogEvent("during", {{"b", "2"}, {"a", "1"}});
  s.analytics.SetAnalyticsCollectionEnabled(false);
  s.analytics.LogEvent("after", {});

  std::vector<nlohmann::ordered_json> events;
  for (auto& line : Outbox(s)) {
    // Switching collection on and off writes lines of its own, so the events are picked out by
    // call name.
    if (line["call"] == "log_event") events.push_back(line);
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "during");
  EXPECT_EQ(Keys(events[0]["parameters"]), (std::vector<std::string>{"b", "a"}));
}

TEST_F(LocalServicesTest, TheAttributionKeyNeverLeavesThroughTheOutbox) {
  LocalServices s({.saveFolder = dir.path.string()});
  const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  s.attribution.Init(key);
  s.attribution.OptInParams({"country"});
  s.attribution.Connect();
  s.attribution.SendEvent("interstitial_start", "4");
  // Searches the raw text of the file rather than one field, so the key would be found wherever it
  // had been written. Of the key itself, the outbox learns only that it was not empty.
  EXPECT_EQ(services_test::ReadAll(s.outbox.filePath()).find(key), std::string::npos);
  auto lines = Outbox(s);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["keySet"], true);
  EXPECT_EQ(lines[1]["parameters"], nlohmann::ordered_json({"country"}));
  EXPECT_EQ(lines[3]["name"], "interstitial_start");
  EXPECT_EQ(lines[3]["value"], "4");
}

TEST_F(LocalServicesTest, SocialSdkStartsOrFailsAsConfiguredAndIgnoresActivationBeforeStarting) {
  for (bool succeeds : {true, false}) {
    LocalServices s({.saveFolder = "", .socialInitSucceeds = succeeds});
    // Comes before Init and must not count, so a successful start ends with one activation, not
    // two. After a failed start the second call is ignored as well, which leaves 0.
    s.social.ActivateApp();
    bool called = false;
    s.social.Init([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(s.social.IsInitialized(), succeeds);
    s.social.ActivateApp();
    EXPECT_EQ(s.social.activations(), succeeds ? 1 : 0);
  }
}

TEST_F(LocalServicesTest, AdvertisingIdAnswersAreScriptable) {
  LocalServices s({.saveFolder = "", .limitAdTracking = true, .advertisingId = "id-1"});
  auto info = s.advertisingId.GetAdvertisingIdInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->id, "id-1");
  EXPECT_TRUE(info->limitAdTrackingEnabled);
  // The client holds a reference to the options inside s, so a change there reaches the next
  // lookup without building a new set.
  s.options.advertisingIdReachable = false;
  EXPECT_FALSE(s.advertisingId.GetAdvertisingIdInfo());
}

TEST_F(LocalServicesTest, InstallPointsTheServicesAtTheStandInsUntilTheyGoAway) {
  {
    LocalServices s({});
    s.Install();
    EXPECT_EQ(OutsideServices::Current().analytics, &s.analytics);
    EXPECT_EQ(OutsideServices::Current().advertisingId, &s.advertisingId);
  }
  // The end of the block destroyed s, whose destructor cleared the installed set; otherwise these
  // pointers would lead to destroyed objects.
  EXPECT_EQ(OutsideServices::Current().analytics, nullptr);
  EXPECT_EQ(OutsideServices::Current().social, nullptr);
}

}  // namespace
}  // namespace engine
