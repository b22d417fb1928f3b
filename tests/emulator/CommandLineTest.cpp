/*
 * Checks ParseCommandLine, which makes one mainframe entry per --host. Each entry holds the --slot
 * and --last-slot options that follow that host, and --log and --help are program-wide flags.
 * Options are accepted both as "--opt value" and as "--opt=value". Input with no host, a host
 * other than a numeric 127 address, a slot lacking "=model", a slot out of range, a model with a
 * dash, a last slot of 0 or an unknown option throws invalid_argument.
 */
#include <gtest/gtest.h>

#include "emulator/program/CommandLine.h"

namespace qarn::test {

using namespace emu;
namespace {

CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

TEST(CommandLineTest, SlotsBelongToTheHostBeforeThem) {
  const CommandLine line = Parse({"--host", "127.0.0.2", "--slot", "2=mq5400_7108", "--slot=5=mq5400_7104",
                                  "--last-slot", "8", "--host=127.0.0.3", "--slot", "1=mq5400_7104", "--log"});
  ASSERT_EQ(line.mainframes.size(), 2u);
  EXPECT_EQ(line.mainframes[0].host, "127.0.0.2");
  ASSERT_EQ(line.mainframes[0].cards.size(), 2u);
  EXPECT_EQ(line.mainframes[0].cards[1].slot, 5);
  EXPECT_EQ(line.mainframes[0].cards[1].model, "mq5400_7104");
  EXPECT_EQ(line.mainframes[0].lastSlot, 8);
  // A host without --last-slot gets 12.
  EXPECT_EQ(line.mainframes[1].lastSlot, 12);
  EXPECT_EQ(line.mainframes[1].cards[0].slot, 1);
  EXPECT_TRUE(line.log);
}

TEST(CommandLineTest, RefusesWhatCannotBeServed) {
  const std::vector<std::vector<std::string_view>> bad{
      {},
      {"--slot", "2=mq5400_7108"},
      {"--host", "10.0.0.1"},
      {"--host", "localhost"},
      {"--host"},
      {"--host", "127.0.0.2", "--slot", "2"},
      {"--host", "127.0.0.2", "--slot", "0=mq5400_7108"},
      {"--host", "127.0.0.2", "--slot", "100=mq5400_7108"},
      {"--host", "127.0.0.2", "--slot", "2=mq5400-7108"},
      {"--host", "127.0.0.2", "--slot", "2x=mq5400_7108"},
      {"--host", "127.0.0.2", "--last-slot", "0"},
      {"--host", "127.0.0.2", "--verbose"},
  };
  // The argument count in the message helps tell which case failed.
  for (const auto& args : bad) EXPECT_THROW(Parse(args), std::invalid_argument) << args.size();
}

TEST(CommandLineTest, HelpNeedsNoHost) { EXPECT_TRUE(Parse({"--help"}).help); }

}  // namespace
}  // namespace qarn::test
