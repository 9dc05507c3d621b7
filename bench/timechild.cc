// Runs a command and writes its wall time and peak memory, for scripts on
// machines without /usr/bin/time:
//   timechild STATS COMMAND [ARGS...]
// STATS gets "SECONDS PEAK_KB": the wall-clock seconds and the peak resident
// set of the command or of any child it waited for. The exit status is the
// command's (128 + N when signal N ended it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: timechild STATS COMMAND [ARGS...]\n");
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "timechild: fork: %s\n", std::strerror(errno));
    return 1;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "timechild: %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "timechild: wait: %s\n", std::strerror(errno));
      return 1;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::FILE* stats = std::fopen(argv[1], "w");
  if (stats == nullptr || std::fprintf(stats, "%.3f %ld\n", seconds, usage.ru_maxrss) < 0 ||
      std::fclose(stats) != 0) {
    std::fprintf(stderr, "timechild: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
