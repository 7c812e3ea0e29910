// Entry point: parses the command line and starts the chosen mode.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ostravue %s\n", OSTRAVUE_VERSION);
      return 0;
    }
  }
  std::fprintf(stderr, "usage: ostravue [--data-dir DIR] [--help] [--version]\n");
  return 2;
}
