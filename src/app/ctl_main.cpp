// corvanta-ctl: the command line over the console's operations.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: corvanta-ctl [--home DIR] COMMAND\n");
      return 0;
    }
  }
  std::printf("corvanta-ctl: no command given (try --help)\n");
  return 2;
}
