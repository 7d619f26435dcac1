// The line keeper: open, closed after a failure with its reason, opened again.
#include "hostlibs/kernel/LineKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Error.h"
#include "support/ScriptedLine.h"

namespace kv::kernel {
namespace {

// Drives a LineKeeper over a scripted opener and checks what it reports after an open, a failure
// and a reopening. The opener's refusal text decides whether the next open succeeds, and the
// keeper's log callback appends to the vector held here. The line, the opener and the log stand
// ahead of the keeper because members are built in order and the keeper is given the opener and a
// callback into the log.
struct Keeper {
  test::ScriptedLine line;
  test::ScriptedOpener opener{line};
  std::vector<std::string> log;
  LineKeeper keeper{opener, "COM1", "/dev/x", SerialSettings{},
                    [this](const std::string& text) { log.push_back(text); }};
};

TEST(LineKeeper, OpensAndNamesTheRefusal) {
  Keeper k;
  k.opener.refusal = "No such file or directory";
  EXPECT_THROW(k.keeper.Open(), Error);
  EXPECT_EQ(k.keeper.Get(), nullptr);
  k.opener.refusal.clear();
  k.keeper.Open();
  EXPECT_NE(k.keeper.Get(), nullptr);
  EXPECT_EQ(k.keeper.Problem(), "");
}

TEST(LineKeeper, ClosedLineKeepsItsReasonUntilItOpensAgain) {
  Keeper k;
  k.keeper.Open();
  k.keeper.Close("scripted: input/output error");
  EXPECT_EQ(k.keeper.Get(), nullptr);
  EXPECT_EQ(k.keeper.Problem(), "the line is closed: scripted: input/output error");
  k.opener.refusal = "gone";
  EXPECT_FALSE(k.keeper.Reopen());
  EXPECT_FALSE(k.keeper.Reopen());
  // The refusal has replaced the reason given to Close.
  EXPECT_EQ(k.keeper.Problem(), "the line is closed: COM1: cannot open: gone");
  k.opener.refusal.clear();
  EXPECT_TRUE(k.keeper.Reopen());
  EXPECT_NE(k.keeper.Get(), nullptr);
  EXPECT_EQ(k.keeper.Problem(), "");
  // Open and the one successful Reopen make 2; the two refused tries do not count.
  EXPECT_EQ(k.opener.opened, 2);
  EXPECT_EQ(k.keeper.Reopenings(), 1U);
  // Each new reason logged once; the reopenings counted.
  EXPECT_EQ(k.log, (std::vector<std::string>{
                       "closed COM1 after a line failure: scripted: input/output error",
                       "the line is closed: COM1: cannot open: gone",
                       "opened COM1 again (/dev/x), reopening 1"}));
  k.keeper.Close("scripted: gone again");
  EXPECT_TRUE(k.keeper.Reopen());
  EXPECT_EQ(k.keeper.Reopenings(), 2U);
  EXPECT_EQ(k.log.back(), "opened COM1 again (/dev/x), reopening 2");
}

TEST(LineKeeper, OpenLineIsNotOpenedAgain) {
  Keeper k;
  k.keeper.Open();
  // Reopen on an open line reports success without a second open or a log entry.
  EXPECT_TRUE(k.keeper.Reopen());
  EXPECT_EQ(k.opener.opened, 1);
  EXPECT_TRUE(k.log.empty());
}

}  // namespace
}  // namespace kv::kernel
