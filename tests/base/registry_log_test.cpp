// The start/stop registry and the log writers, in this process with the real Base module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Base/Base.h"
#include "support/vyr_test.h"

namespace {

// Shared by every test of the process: each procedure adds its letter when the registry calls it,
// so the contents show which ones ran and in what order.
std::vector<std::string> calls;

void proc_a() { calls.push_back("a"); }
void proc_b() { calls.push_back("b"); }
void proc_c() { calls.push_back("c"); }

// The registry table outlives a single test, so each test has to leave its levels empty; an entry
// left behind would add lines to the next test's listing and letters to its calls.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_start_base();
    calls.clear();
  }
  void TearDown() override {
    for (const char* n : {"first", "second", "third", "0123456789012345678901234567890123456789"})
      SYS_REMOVEINITPROC(n);
    // Removal by name can't reach an entry whose stored name was cut, because the 40 characters
    // above match nothing. Clearing VALID directly frees the three levels these tests fill, even
    // after a failed check.
    for (int level : {9, 20, 21}) INITLIST[level].VALID = 0;
  }
};

}  // namespace

TEST_F(Registry, StartsInAscendingLevelOrderAndASecondRegistrationReplacesTheFirst) {
  SYS_REGISTERINITPROC("first", 21, proc_a);
  SYS_REGISTERINITPROC("second", 9, proc_b);
  SYS_REGISTERINITPROC("third", 9, proc_c);  // replaces "second"
  StderrCapture cap;
  SYS_SYSINIT();
  std::string log = cap.stop();
  // Level 9 runs before level 21 although it was registered later, and proc_b is absent because a
  // level holds one entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(log.find("second"), std::string::npos);
  // Only registered levels log; the frame of the listing is fixed.
  EXPECT_EQ(log,
            "[init] --- subsystems\n"
            "[init] -------------------------\n"
            "[init] call : third\n"
            "[init] -------------------------\n"
            "[init] call : first\n"
            "[init] --- end\n");
}

TEST_F(Registry, LongNamesAreCutTo32Characters) {
  SYS_REGISTERINITPROC("0123456789012345678901234567890123456789", 20, proc_a);
  StderrCapture cap;
  SYS_SYSINIT();
  std::string log = cap.stop();
  EXPECT_NE(log.find("[init] call : 01234567890123456789012345678901\n"), std::string::npos);
  // Removal compares with the stored (cut) name, so the full 40 characters match nothing.
  SYS_REMOVEINITPROC("0123456789012345678901234567890123456789");
  EXPECT_EQ(INITLIST[20].VALID, 1);
  SYS_REMOVEINITPROC("01234567890123456789012345678901");
  EXPECT_EQ(INITLIST[20].VALID, 0);
}

TEST_F(Registry, LevelsOutsideTheTableAreRefusedWithALogLine) {
  StderrCapture cap;
  // Levels run from 0 to 31, so 32 is the first one past the end and -1 the first one before the
  // start.
  SYS_REGISTERINITPROC("too high", 32, proc_a);
  SYS_REGISTEREXITPROC("negative", -1, proc_a);
  SYS_SYSINIT();
  std::string log = cap.stop();
  EXPECT_NE(log.find("[init] refused : level 32 is outside 0 to 31 (too high)\n"), std::string::npos);
  EXPECT_NE(log.find("[exit] refused : level -1 is outside 0 to 31 (negative)\n"), std::string::npos);
  EXPECT_TRUE(calls.empty());
}

// The shutdown procedure runs once, before the stop procedures, also when it ends the program itself.
void shutdown_then_fatal() {
  fprintf(stderr, "shutdown\n");
  // Ends the program from inside its own ending. The inner code 3 replaces the code the outer call
  // was given.
  SYS_SYSEXIT(3);
}

TEST_F(Registry, EveryEndRunsTheShutdownProcedureOnceAndFirst) {
  sys_set_shutdown_proc(shutdown_then_fatal);
  // The death test runs the call in a child process, so the procedure is still set here for the
  // second check. The pattern wants the listing directly after the first "shutdown", which a
  // second run of the procedure would break.
  EXPECT_EXIT(SYS_SYSEXIT(1), testing::ExitedWithCode(3), "^shutdown\n\\[exit\\] --- subsystems\n");
  EXPECT_EXIT(sys_exit_at_once(2), testing::ExitedWithCode(3), "^shutdown\n\\[exit\\] --- subsystems\n");
  sys_set_shutdown_proc(nullptr);
}

TEST(Log, PiecesMakeOneLineAndLongTextsLoseTheLineFeed) {
  fixture_start_base();
  StderrCapture cap;
  _LOG("a");
  _LOG("b");
  LOG("c");
  // At 255 characters no room is left for the line feed, so the next text continues on the same
  // line. The 300 are cut to 255 and lose theirs too; 254 plus the line feed just fit.
  LOG(std::string(255, 'x'));
  LOG(std::string(300, 'y'));
  LOG(std::string(254, 'z'));
  std::string log = cap.stop();
  EXPECT_EQ(log, "abc\n" + std::string(255, 'x') + std::string(255, 'y') + std::string(254, 'z') + "\n");
}

TEST(Log, PasstrGrowsItsSharedBufferAndNeverShrinks) {
  fixture_start_base();
  EXPECT_STREQ(PASSTR(std::string()), "");
  std::string big(200, 'q');
  EXPECT_STREQ(PASSTR(big), big.c_str());
  EXPECT_GE(PASSTR_BUFFERSIZE, 200);
  int32_t size = PASSTR_BUFFERSIZE;
  char* buffer = PASSTR_BUFFER;
  // A shorter text reuses the same memory, so a pointer from an earlier PASSTR call now shows this
  // text. Use each result before the next call.
  EXPECT_STREQ(PASSTR("short"), "short");
  EXPECT_EQ(PASSTR_BUFFERSIZE, size);
  EXPECT_EQ(PASSTR_BUFFER, buffer);
  EXPECT_EQ(SYS_MEMCOUNT("PasStr", nullptr), 1);  // the old buffer went back to the module
  shortstring s = ss_make("name");
  EXPECT_STREQ(PASSTR(s), "name");
}
