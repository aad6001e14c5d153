#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace snowroll;

TEST(CommandLineTest, ReadsEveryOption) {
  std::string error;
  auto o = ParseCommandLine({"--scene", "showroom", "--headless", "--frames", "120", "--seconds", "2.5", "--frame-dt",
                             "0.02", "--save-dir", "/tmp/s", "--input", "in.jsonl", "--events", "-", "--dpi", "326"},
                            error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "showroom");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_DOUBLE_EQ(*o->frameDt, 0.02);
  EXPECT_EQ(o->saveDir, "/tmp/s");
  EXPECT_EQ(o->eventsFile, "-");
  EXPECT_FLOAT_EQ(*o->dpi, 326.0f);
}

TEST(CommandLineTest, RefusesUnknownFlagsAndBadValues) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--frame-dt", "0"},
      {"--seconds", "nan"}, {"--frame-dt", "1e400"}, {"--scene", ""}, {"--at", "1"}, {"--dpi", "x"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}
