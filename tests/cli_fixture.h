// Runs the command-line program on a private copy of the shipped data and
// captures its output, exit status and messages.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zvtest {

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string out, err;
};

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

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zv_cli_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    for (const char* f : {"times.txt", "Estadios.txt", "Campeonato_2002.txt"})
      fs::copy_file(fs::path(ZV_DATA_DIR) / f, dir_ / f);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program with these arguments as the shell splits them; shellPrefix
  // runs first in the same shell (e.g. limits).
  CliResult RunArgs(const std::string& args, const std::string& shellPrefix = "") {
    const fs::path err = dir_.parent_path() / (dir_.filename().string() + ".err");
    const std::string cmd = shellPrefix + "exec '" + ZV_CLI_PATH + "' " + args + " 2>'" + err.string() + "'";
    FILE* p = popen(("sh -c \"" + cmd + "\"").c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    CliResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Slurp(err)};
    fs::remove(err);
    return r;
  }
  // The steps on the copy of the data.
  CliResult Run(const std::string& steps, const std::string& shellPrefix = "") {
    return RunArgs("--dir '" + dir_.string() + "' " + steps, shellPrefix);
  }

  void Put(const std::string& name, const std::string& bytes) { PutFile(dir_ / name, bytes); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

}  // namespace zvtest
