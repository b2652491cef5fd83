// Runs helmax-eval (HELMAX_EVAL) through the shell in a folder of the
// test's, with given arguments and standard input, and captures both
// outputs and the exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../common/TempFolder.h"

namespace helmax::test {

struct TRun {
  std::string Out, Err;
  int Status = -1;
};

// s as one shell word.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Leaves the files "in", "out" and "err" in dir.
inline TRun RunEvalIn(const TTempFolder& dir, const std::vector<std::string>& args, const std::string& input = "") {
  WriteBytes(dir.File("in"), input);
  std::string cmd = "cd " + Quote(dir.Folder()) + " && " + Quote(HELMAX_EVAL);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " <in >out 2>err";
  const int raw = std::system(cmd.c_str());
  TRun r;
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Out = ReadBytes(dir.File("out"));
  r.Err = ReadBytes(dir.File("err"));
  return r;
}

}  // namespace helmax::test
