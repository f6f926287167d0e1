// Runs the command-line program on a private copy of the shipped data and
// captures its output, exit status and messages.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "temp_dir.h"

namespace zvtest {

struct CliResult {
  int status;
  std::string out, err;
};

class CliFixture : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    CopyShippedData();
  }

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
};

}  // namespace zvtest
