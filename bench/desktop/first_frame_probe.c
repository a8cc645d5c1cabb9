/* Starts a program and reports, in milliseconds from the start, when its first top-level window
   shows a picture (a sampled grid of pixels that is not one flat colour), then its peak resident
   memory and the CPU seconds it spends in the following idle interval. Runs against any X server
   (Xvfb in practice), so every program is measured the same way from outside. */
#include "probe_x11.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: first_frame_probe SETTLE_S IDLE_S PROGRAM [ARGS...]\n");
    return 2;
  }
  double settle = atof(argv[1]), idle = atof(argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  double first = -1;
  while (now_ms() - t0 < 20000) {
    if (scan(d, DefaultRootWindow(d), 0, pid) != None) {
      first = now_ms() - t0;
      break;
    }
    usleep(1000);
  }
  sleep((unsigned)settle);
  long hwm = proc_field_kb(pid, "VmHWM:");
  double c0 = cpu_seconds(pid);
  usleep((useconds_t)(idle * 1e6));
  double c1 = cpu_seconds(pid);
  long hwm2 = proc_field_kb(pid, "VmHWM:");
  if (hwm2 > hwm) hwm = hwm2;
  kill(pid, SIGTERM);
  usleep(300000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  printf("{\"first_frame_ms\": %.1f, \"peak_rss_mib\": %.1f, \"idle_cpu_s\": %.3f}\n", first, hwm / 1024.0, c1 - c0);
  return first < 0 ? 1 : 0;
}
