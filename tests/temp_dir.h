// A scratch directory of its own for each test, removed with all it holds, and
// the small file helpers the tests share.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zvtest {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void PutFile(const fs::path& p, const std::string& bytes) {
  fs::remove_all(p);
  std::ofstream(p, std::ios::binary) << bytes;
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zv_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    // A test may have taken the write permission away.
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_);
  }

  // The three shipped input files, copied into the directory.
  void CopyShippedData() const {
    for (const char* f : {"times.txt", "Estadios.txt", "Campeonato_2002.txt"})
      fs::copy_file(fs::path(ZV_DATA_DIR) / f, dir_ / f);
  }
  // The names in the directory, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

}  // namespace zvtest
