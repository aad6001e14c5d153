/*
 * Checks the parser and the headless stop time through their public functions alone. One long
 * command line covers successful reading, and tables of argument lists cover refusals, accepted
 * limits and stop times. Refusals are matched on a part of the message, so the wording in the
 * parser and in these tables has to change together.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace snowroll;

TEST(CommandLineTest, ReadsEveryOption) {
  std::string error;
  // --data-dir gets "/" because that folder must exist, whereas --save-dir is taken as plain text.
  // The screenshot at 2 s has to fall before the end of the run, which --seconds puts at 2.5 s.
  auto o = ParseCommandLine({"--scene", "showroom", "--headless", "--frames", "120", "--seconds", "2.5", "--frame-dt",
                             "0.02", "--save-dir", "/tmp/s", "--data-dir", "/", "--input", "in.jsonl", "--events", "-",
                             "--dpi", "326", "--seed", "4294967295", "--screenshot", "s.png", "--at", "2", "--version"},
                            error);
  // An assertion that ends the test, since the lines below dereference the result.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "showroom");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_DOUBLE_EQ(*o->frameDt, 0.02);
  EXPECT_EQ(o->saveDir, "/tmp/s");
  EXPECT_EQ(o->dataDir, "/");
  EXPECT_EQ(o->eventsFile, "-");
  EXPECT_FLOAT_EQ(*o->dpi, 326.0f);
  // The largest 32-bit seed, which would not fit a signed int.
  EXPECT_EQ(o->seed, 4294967295u);
  EXPECT_DOUBLE_EQ(o->screenshotAt, 2.0);
  EXPECT_TRUE(o->version);
}

TEST(CommandLineTest, RefusesUnknownFlagsAndBadValues) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a part of the error
  };
  // The rows fail at different stages: unknown names and missing values in the loop, bad values in
  // a setter, and --at without --screenshot or a late screenshot only after every argument was
  // read.
  const Case bad[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "bad value 'ten' for --frames (expected a whole number from 0)"},
      {{"--frames", "-3"}, "bad value '-3'"},
      {{"--frame-dt", "0"}, "bad value '0' for --frame-dt (expected seconds from 0.0001)"},
      // A frame time the clock can hardly add: the run would never reach its end.
      {{"--frame-dt", "1e-300"}, "bad value '1e-300' for --frame-dt"},
      {{"--frame-dt", "0.00009"}, "bad value '0.00009' for --frame-dt"},
      {{"--seconds", "nan"}, "bad value 'nan'"},
      {{"--seconds", "inf"}, "bad value 'inf'"},
      {{"--frame-dt", "1e400"}, "bad value '1e400'"},
      // Numbers are the whole value and nothing else.
      {{"--seconds", "0x10"}, "bad value '0x10' for --seconds"},
      {{"--seconds", " 5"}, "bad value ' 5' for --seconds"},
      {{"--seconds", "5 "}, "bad value '5 ' for --seconds"},
      {{"--seconds", "+5"}, "bad value '+5' for --seconds"},
      {{"--frames", "1e3"}, "bad value '1e3' for --frames"},
      {{"--dpi", "x"}, "bad value 'x' for --dpi"},
      {{"--dpi", "0"}, "bad value '0' for --dpi"},
      {{"--seed", "-1"}, "bad value '-1' for --seed (expected a whole number from 0 to 4294967295)"},
      {{"--seed", "4294967296"}, "bad value '4294967296' for --seed"},
      {{"--seed", "0x10"}, "bad value '0x10' for --seed"},
      {{"--seed", ""}, "bad value '' for --seed"},
      {{"--scene", ""}, "bad value '' for --scene"},
      // A forgotten value is not the next option.
      {{"--scene", "--headless"}, "option --scene needs a value"},
      {{"--events", "--frames", "3"}, "option --events needs a value"},
      {{"--data-dir", "/nonexistent/snowroll-data"}, "bad value '/nonexistent/snowroll-data' for --data-dir (expected an existing folder)"},
      {{"--at", "1"}, "--at needs --screenshot"},
      // Screenshots the run would end before.
      {{"--screenshot", "s.png", "--seconds", "1", "--at", "5"}, "the screenshot at 5 s would come after the end of the run at 1 s"},
      {{"--headless", "--screenshot", "s.png", "--frames", "60", "--at", "2"}, "after the end of the run at 1 s"},
      {{"--screenshot", "s.png", "--frame-dt", "0.1", "--frames", "5", "--at", "0.6"}, "after the end of the run at 0.5 s"},
  };
  for (const Case& c : bad) {
    // Fresh for each row, so a message left by one case cannot satisfy the next.
    std::string error;
    // Prints the first argument on failure, so each row needs at least one. The check does not
    // stop the loop, and the remaining rows still run.
    EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(CommandLineTest, AcceptsTheEdgesOfEachRange) {
  // Values exactly on a limit, where a changed comparison would show first. The two screenshots at
  // the very end of the run, 5 s and 60 frames of 1/60 s, rely on the parser's rounding margin or
  // its strict comparison.
  const std::vector<std::vector<std::string>> good = {
      {"--frame-dt", "0.0001"},
      {"--seed", "0"},
      {"--seconds", "0"},
      {"--frames", "0"},
      {"--seconds", ".5"},
      {"--events", "-"},
      {"--screenshot", "s.png", "--seconds", "5", "--at", "5"},
      {"--headless", "--screenshot", "s.png", "--frames", "60", "--at", "1"},
      // A window's frames have no fixed length: whether the screenshot comes is known at the end.
      {"--screenshot", "s.png", "--frames", "1", "--at", "30"},
      {"--headless", "--screenshot", "s.png", "--at", "30"},
  };
  for (const auto& args : good) {
    std::string error;
    // Names a failing row by its first two arguments, so every row here needs two or more.
    EXPECT_TRUE(ParseCommandLine(args, error)) << args[0] << " " << args[1] << ": " << error;
  }
}

TEST(CommandLineTest, AHeadlessRunEndsAfterItsScriptAndNeverBeforeItsScreenshot) {
  struct Case {
    std::vector<std::string> args;
    // No value means a run without a script, which is different from 0.0, a script whose last
    // event comes at the start: the first stops at 10 s and the second at 1 s.
    std::optional<double> lastScriptEvent;
    double stop;
  };
  // The last three rows set the screenshot against the other end time: 30 beats the default 10, 2
  // is earlier than 3.5 + 1, and 7 is later than it.
  const Case cases[] = {
      {{"--headless"}, std::nullopt, 10.0},
      {{"--headless"}, 3.5, 4.5},
      {{"--headless"}, 0.0, 1.0},
      {{"--headless", "--screenshot", "s.png", "--at", "30"}, std::nullopt, 30.0},
      {{"--headless", "--screenshot", "s.png", "--at", "2"}, 3.5, 4.5},
      {{"--headless", "--screenshot", "s.png", "--at", "7"}, 3.5, 7.0},
  };
  for (const Case& c : cases) {
    std::string error;
    // The options come from the real parser, so the rows also show that these command lines are
    // accepted. A screenshot at 30 s passes because no --frames or --seconds fixes an earlier end.
    auto o = ParseCommandLine(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_DOUBLE_EQ(HeadlessStopTime(*o, c.lastScriptEvent), c.stop) << c.args.back();
  }
}
