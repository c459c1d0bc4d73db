// Where the program and the Base module look for a library the system names: the executable's directory
// before the current one, names written the Windows way, every place as an absolute path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "path_open.h"

namespace fs = std::filesystem;

TEST(LibrarySearch, ExecutableDirectoryFirstThenTheCurrentOneByAbsolutePaths) {
  fs::path exe_dir = path_executable_dir();
  ASSERT_TRUE(exe_dir.is_absolute()) << exe_dir;
  ASSERT_TRUE(fs::exists(exe_dir / "test_base"));

  const std::string sub = "vyr_search_" + std::to_string(getpid());
  fs::path cwd = fs::temp_directory_path() / sub;
  fs::create_directories(cwd / sub);
  fs::create_directories(exe_dir / sub);
  std::ofstream(cwd / sub / "Probe.so") << "x";
  std::ofstream(exe_dir / sub / "Probe.so") << "x";
  fs::path old = fs::current_path();
  fs::current_path(cwd);

  // Separators and letter case as the system writes them.
  const std::string name = sub + "\\probe.SO";
  const std::string in_exe = (exe_dir / sub / "Probe.so").string();
  const std::string in_cwd = (fs::canonical(cwd) / sub / "Probe.so").string();
  EXPECT_EQ(path_library_candidates(name.c_str()), (std::vector<std::string>{in_exe, in_cwd}));

  fs::remove_all(exe_dir / sub);
  EXPECT_EQ(path_library_candidates(name.c_str()), (std::vector<std::string>{in_cwd}));
  EXPECT_EQ(path_library_candidates(in_cwd.c_str()), (std::vector<std::string>{in_cwd}));
  EXPECT_TRUE(path_library_candidates((sub + "\\missing.so").c_str()).empty());
  EXPECT_TRUE(path_library_candidates("").empty());

  fs::current_path(old);
  fs::remove_all(cwd);
}
