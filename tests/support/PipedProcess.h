// A program started with its standard input and output on pipes, for tests that talk to it a line
// at a time (and read its memory map, or kill it).
#pragma once
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

class PipedProcess {
 public:
  // argv[0] is the executable's path.
  explicit PipedProcess(const std::vector<std::string>& argv) {
    int toChild[2], fromChild[2];
    if (argv.empty() || pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
  }
  ~PipedProcess() { closePipes(); }
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  pid_t pid() const { return pid_; }
  FILE* in() const { return in_; }
  FILE* out() const { return out_; }

  // Ends the program's input (and stops reading its output).
  void closePipes() {
    if (in_) std::fclose(in_), in_ = nullptr;
    if (out_) std::fclose(out_), out_ = nullptr;
  }
  // Waits for the program to end: true with its wait status in *status, false when there is none.
  bool wait(int* status) {
    if (pid_ <= 0 || waitpid(pid_, status, 0) != pid_) return false;
    pid_ = -1;
    return true;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};
