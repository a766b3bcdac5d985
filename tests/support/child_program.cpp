/*
 * Starts a program with fork and execv and sends both its standard output and standard error into
 * one pipe, which the parent reads as a stdio stream through Line. If the pipe or the fork fails,
 * pid_ stays negative and output_ stays null, so Line returns empty and Wait returns -1. The
 * destructor kills and reaps a child that Wait has not reaped, then closes the stream.
 */
#include "support/child_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanta::testing {

ChildProgram::ChildProgram(std::vector<std::string> arguments) {
  int pipe_fds[2];
  if (arguments.empty() || ::pipe(pipe_fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipe_fds[1], STDERR_FILENO);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  if (pid_ < 0) {
    ::close(pipe_fds[0]);
    return;
  }
  output_ = ::fdopen(pipe_fds[0], "r");
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  if (output_) std::fclose(output_);
}

std::string ChildProgram::Line() {
  char text[1024];
  if (!output_ || !std::fgets(text, sizeof text, output_)) return {};
  return text;
}

int ChildProgram::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  exited_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProgram::Signal(int number) {
  if (pid_ > 0 && !exited_) ::kill(pid_, number);
}

}  // namespace corvanta::testing
