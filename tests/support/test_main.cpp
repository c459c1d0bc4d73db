// The main of every test program: takes the display that CTest gave the test, then runs the tests.
//
// Tests that open windows and read their pictures back must not meet the windows of other tests on
// one display. scripts/test starts one virtual display per parallel test job and hands CTest their
// numbers as a resource ("displays"); each test asks for one, and CTest names it in
// CTEST_RESOURCE_GROUP_0_DISPLAYS as "id:NUMBER,slots:1". Without that (a developer's plain ctest run)
// the display in DISPLAY is used.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

void use_assigned_display() {
  const char* groups = getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (!groups || strncmp(groups, "id:", 3) != 0) return;
  std::string id(groups + 3);
  id = id.substr(0, id.find(','));
  if (id.empty()) return;
  setenv("DISPLAY", (":" + id).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  use_assigned_display();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
