// ostravue_guibench: figures of the desktop program's widgets, measured on
// Qt's offscreen platform.
//   ostravue_guibench [--smoke] [--skip-panel] [--skip-desktop]
//   ostravue_guibench --history-window DATA_DIR ITEM     (bench/history.sh)
// Every figure is measured in this run; nothing is a constant.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Sections.h"

namespace guibench {

int InChildProcess(int (*body)(int argc, char** argv, const void* arg), int argc, char** argv,
                   const void* arg) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("guibench: fork");
    return 1;
  }
  if (pid == 0) {
    // No display is needed: the widgets paint into offscreen surfaces.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int code = 1;
    {
      QApplication app(argc, argv);
      code = body(argc, argv, arg);
    }
    std::fflush(stdout);
    _exit(code);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("guibench: waitpid");
      return 1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace guibench

int main(int argc, char** argv) {
#ifdef OSTRAVUE_GUIBENCH_DESKTOP
  if (argc == 3 && std::strcmp(argv[1], "--desktop-child") == 0) {
    return guibench::DesktopChild(1, argv, argv[2]);
  }
#endif
  // bench/history.sh: the history window beside --report and awk.
  if (argc == 4 && std::strcmp(argv[1], "--history-window") == 0) {
    return guibench::HistoryWindowSection(1, argv, argv[2], argv[3]);
  }
  bool smoke = false;
  bool panel = true;
  bool desktop = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else if (std::strcmp(argv[i], "--skip-panel") == 0) {
      panel = false;
    } else if (std::strcmp(argv[i], "--skip-desktop") == 0) {
      desktop = false;
    } else {
      std::fprintf(stderr, "usage: ostravue_guibench [--smoke] [--skip-panel] [--skip-desktop]\n");
      return 2;
    }
  }
  int failed = 0;
  if (panel) failed += guibench::StatusPanelSection(argc, argv, smoke);
#ifdef OSTRAVUE_GUIBENCH_DESKTOP
  if (desktop) failed += guibench::DesktopSection("/proc/self/exe", smoke);
#else
  (void)desktop;
#endif
  return failed == 0 ? 0 : 1;
}
