// measure RUNS OUT CMD...: runs CMD RUNS times (stdin /dev/null, stdout to
// OUT) and prints each run's wall time, peak resident memory and user and
// system CPU time, then the medians; times in milliseconds to the
// microsecond, for the runs of a few boards. Exits non-zero when a run
// fails, so that a broken run is never timed as a fast one.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct Sample {
  double wall_ms;
  double user_ms;    // CPU time of the command in user mode
  double system_ms;  // and in the kernel on its behalf
  long rss_kib;
};

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One run; the child's own peak memory comes back from wait4. Dirty pages
// of the run before are written out first, untimed, so that no run pays
// for the writeback of another.
bool RunOnce(const char* out_path, char** command, Sample* sample) {
  sync();
  double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0) {}
  sample->wall_ms = NowMs() - start;
  sample->user_ms = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
  sample->system_ms = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
  sample->rss_kib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measure: %s failed (status %d)\n", command[0], status);
    return false;
  }
  return true;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "Usage: measure RUNS OUT CMD [ARGS...]\n");
    return 2;
  }
  int runs = std::atoi(argv[1]);
  std::vector<double> walls, users, systems;
  std::vector<long> rss;
  std::printf("runs(ms):");
  for (int i = 0; i < runs; ++i) {
    Sample sample;
    if (!RunOnce(argv[2], argv + 3, &sample)) return 1;
    walls.push_back(sample.wall_ms);
    users.push_back(sample.user_ms);
    systems.push_back(sample.system_ms);
    rss.push_back(sample.rss_kib);
    std::printf(" %.3f", sample.wall_ms);
  }
  std::printf("  rss(KiB):");
  for (long r : rss) std::printf(" %ld", r);
  std::printf("  user(ms):");
  for (double u : users) std::printf(" %.3f", u);
  std::printf("  sys(ms):");
  for (double s : systems) std::printf(" %.3f", s);
  std::printf(
      "\nmedian_ms %.3f median_rss_kib %ld max_rss_kib %ld median_user_ms %.3f"
      " median_sys_ms %.3f\n",
      Median(walls), Median(rss), *std::max_element(rss.begin(), rss.end()), Median(users),
      Median(systems));
  return 0;
}
