#pragma once
// A program the tests start as a child process, its standard output and
// error read line by line through a pipe. A child still running when the
// object goes is killed.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace corvanta::testing {

class ChildProgram {
 public:
  // `arguments[0]` is the program's path.
  explicit ChildProgram(std::vector<std::string> arguments);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // The next line of output; empty at its end.
  std::string Line();
  // Waits for the end: the exit status, or -1 when it did not exit normally.
  int Wait();
  void Signal(int number);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  bool exited_ = false;
};

}  // namespace corvanta::testing
