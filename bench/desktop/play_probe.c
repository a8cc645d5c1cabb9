/* Starts a program, brings its window to W x H, then follows a script of clicks and resizes sent
   through the X server (XTest clicks, XResizeWindow as a window manager would during a drag), and
   reports from outside, the same way for every program:
     first_frame_ms   the first picture in the window, from the start
     play_cpu_s       CPU seconds over the "play" phase (clicks at a steady rate)
     tap_ms_*         click -> first changed pixel near the click (median, worst)
     rss_after_mib    resident memory after the play phase; peak_rss_mib its peak over the run
     resize_ms_*      last resize event -> the picture settled at the new size (median, worst)
     resize_cpu_s_*   CPU seconds from a resize event until the picture settled (median, worst)
     blank_polls      polls during drags that found the window one flat colour (a black window)
     disk_written_mib bytes the process caused to be written to storage over its whole run, exit
                      included (/proc/PID/io write_bytes, read before it is reaped)
     complete_ms      with PROBE_COMPLETE="X Y W H" (a region of the first screen, its start button):
                      from the start until that region reached its final look (within 3 % of its
                      pixels, for snow passing over it), watched for 1.5 s after the first frame
   Script lines (stdin-free: a file):  wait MS | click X Y | play SECONDS PER_SECOND X0 Y0 X1 Y1 COLS ROWS
                                       | resize W H | drag W H STEPS STEP_MS
   Usage: play_probe W H SCRIPT PROGRAM [ARGS...] */
#include <X11/extensions/XTest.h>

#include "probe_x11.h"

static Display* d;
static Window win = None;
static pid_t pid;
static int blank_polls = 0;

static int cmp_double(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}
static double median(double* v, int n) {
  if (n == 0) return -1;
  qsort(v, (size_t)n, sizeof *v, cmp_double);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
static double worst(const double* v, int n) {
  double m = -1;
  for (int i = 0; i < n; ++i)
    if (v[i] > m) m = v[i];
  return m;
}

/* A cheap fingerprint of the window: 24 x 24 pixels sampled on a grid, one row read at a time.
   Returns 0 when the window cannot be read; sets *flat when all samples are one colour. */
static unsigned long long grid_hash(int* flat) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, win, &a) || a.width < 24 || a.height < 24) return 0;
  unsigned long long h = 1469598103934665603ull;
  unsigned long first = 0;
  int same = 1;
  for (int gy = 0; gy < 24; ++gy) {
    XImage* row = XGetImage(d, win, 0, a.height * gy / 24 + a.height / 48, a.width, 1, AllPlanes, ZPixmap);
    if (!row) return 0;
    for (int gx = 0; gx < 24; ++gx) {
      unsigned long p = XGetPixel(row, a.width * gx / 24 + a.width / 48, 0);
      if (gx == 0 && gy == 0)
        first = p;
      else if (p != first)
        same = 0;
      h = (h ^ p) * 1099511628211ull;
    }
    XDestroyImage(row);
  }
  h = (h ^ (unsigned long long)a.width << 20 ^ (unsigned long long)a.height) * 1099511628211ull;
  if (flat) *flat = same;
  return h;
}

/* The pixels of a small square around a point, as one fingerprint. */
static unsigned long long patch_hash(int x, int y) {
  const int r = 24;
  XImage* img = XGetImage(d, win, x - r, y - r, 2 * r, 2 * r, AllPlanes, ZPixmap);
  if (!img) return 0;
  unsigned long long h = 1469598103934665603ull;
  for (int j = 0; j < 2 * r; j += 2)
    for (int i = 0; i < 2 * r; i += 2) h = (h ^ XGetPixel(img, i, j)) * 1099511628211ull;
  XDestroyImage(img);
  return h;
}

/* Watches a region from now for `ms` and returns the time (from t0) from which it stayed close to
   how it looked at the end: at most 3 % of its pixels off by more than 24 in a channel. */
static double complete_time(double t0, int x, int y, int w, int h, double ms) {
  enum { kMax = 1000 };
  static XImage* shots[kMax];
  static double at[kMax];
  int n = 0;
  double start = now_ms();
  while (now_ms() - start < ms && n < kMax) {
    XImage* img = XGetImage(d, win, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (img) shots[n] = img, at[n++] = now_ms() - t0;
    usleep(2000);
  }
  if (n == 0) return -1;
  int from = n - 1;
  for (int i = n - 2; i >= 0; --i) {
    int off = 0;
    for (int j = 0; j < h; ++j)
      for (int k = 0; k < w; ++k) {
        unsigned long p = XGetPixel(shots[i], k, j), q = XGetPixel(shots[n - 1], k, j);
        for (int c = 0; c < 24; c += 8) {
          int a = (int)((p >> c) & 255), b = (int)((q >> c) & 255);
          if (a - b > 24 || b - a > 24) {
            ++off;
            break;
          }
        }
      }
    if (off * 100 > 3 * w * h) break;
    from = i;
  }
  for (int i = 0; i < n; ++i) XDestroyImage(shots[i]);
  return at[from];
}

static void to_root(int x, int y, int* rx, int* ry) {
  Window child;
  XTranslateCoordinates(d, win, DefaultRootWindow(d), x, y, rx, ry, &child);
}

/* Press and release at a point of the window; returns ms until a pixel near it changed (-1: none
   within 400 ms). */
static double click(int x, int y) {
  int rx, ry;
  to_root(x, y, &rx, &ry);
  unsigned long long before = patch_hash(x, y);
  XTestFakeMotionEvent(d, -1, rx, ry, 0);
  XSync(d, False);
  double t0 = now_ms();
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
  while (now_ms() - t0 < 400) {
    if (patch_hash(x, y) != before) return now_ms() - t0;
    usleep(250);
  }
  return -1;
}

/* Waits until the sampled picture has not changed for `calm` ms (or `limit` ms passed) and returns
   the ms from `t0` to its last change. Counts flat (blank) polls when asked. */
static double settle(double t0, double calm, double limit, int count_blank) {
  int flat = 0;
  unsigned long long last = grid_hash(&flat);
  double changed = now_ms();
  while (now_ms() - changed < calm && now_ms() - t0 < limit) {
    usleep(2000);
    unsigned long long h = grid_hash(&flat);
    if (count_blank && flat) ++blank_polls;
    if (h != last) last = h, changed = now_ms();
  }
  return changed - t0;
}

/* Bytes the process (and its ended threads) caused to be written to storage. */
static double io_write_bytes(pid_t p) {
  char path[64], line[128];
  snprintf(path, sizeof path, "/proc/%d/io", p);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  double v = -1;
  while (fgets(line, sizeof line, f))
    if (!strncmp(line, "write_bytes:", 12)) v = atof(line + 12);
  fclose(f);
  return v;
}

static void resize_to(int w, int h) {
  XMoveResizeWindow(d, win, 0, 0, (unsigned)w, (unsigned)h);
  XSync(d, False);
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: play_probe W H SCRIPT PROGRAM [ARGS...]\n");
    return 2;
  }
  int W = atoi(argv[1]), H = atoi(argv[2]);
  FILE* script = fopen(argv[3], "r");
  if (!script) {
    perror(argv[3]);
    return 2;
  }
  d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no X display\n");
    return 2;
  }
  int ev, er, maj, min;
  if (!XTestQueryExtension(d, &ev, &er, &maj, &min)) {
    fprintf(stderr, "no XTest on the server\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  double t0 = now_ms();
  pid = fork();
  if (pid == 0) {
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  double first = -1;
  while (now_ms() - t0 < 20000) {
    if ((win = scan(d, DefaultRootWindow(d), 0, pid)) != None) {
      first = now_ms() - t0;
      break;
    }
    usleep(1000);
  }
  if (win == None) {
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    printf("{}\n");
    return 1;
  }
  /* Every program at the same size, whatever it opened with, and wholly on the screen (the server
     reads no pixels of a window partly off it). */
  XWindowAttributes a;
  double complete = -1;
  const char* region = getenv("PROBE_COMPLETE");
  int cx, cy, cw, ch;
  if (region && sscanf(region, "%d %d %d %d", &cx, &cy, &cw, &ch) == 4) {
    XMoveWindow(d, win, 0, 0);
    XSync(d, False);
    complete = complete_time(t0, cx, cy, cw, ch, 1500);
  }
  XMoveResizeWindow(d, win, 0, 0, (unsigned)W, (unsigned)H);
  XSync(d, False);
  settle(now_ms(), 300, 3000, 0);

  double taps[4096], resizes[64], resize_cpu[64], play_cpu = -1;
  int ntaps = 0, nresizes = 0, missed = 0;
  long rss_after = -1;
  unsigned seed = 1;
  char line[256];
  while (fgets(line, sizeof line, script)) {
    double ms, seconds, rate;
    int x, y, x0, y0, x1, y1, cols, rows, w, h, steps;
    if (sscanf(line, "wait %lf", &ms) == 1) {
      usleep((useconds_t)(ms * 1000));
    } else if (sscanf(line, "click %d %d", &x, &y) == 2) {
      click(x, y);
    } else if (sscanf(line, "play %lf %lf %d %d %d %d %d %d", &seconds, &rate, &x0, &y0, &x1, &y1, &cols, &rows) == 8) {
      double c0 = cpu_seconds(pid), start = now_ms();
      for (int k = 0; now_ms() - start < seconds * 1000; ++k) {
        double due = start + k * 1000.0 / rate;
        while (now_ms() < due) usleep(500);
        seed = seed * 1103515245u + 12345u;
        int cx = x0 + (int)((seed >> 8) % (unsigned)cols) * (cols > 1 ? (x1 - x0) / (cols - 1) : 0);
        seed = seed * 1103515245u + 12345u;
        int cy = y0 + (int)((seed >> 8) % (unsigned)rows) * (rows > 1 ? (y1 - y0) / (rows - 1) : 0);
        double t = click(cx, cy);
        if (t >= 0 && ntaps < 4096)
          taps[ntaps++] = t;
        else
          ++missed;
      }
      play_cpu = cpu_seconds(pid) - c0;
      rss_after = proc_field_kb(pid, "VmRSS:");
    } else if (sscanf(line, "resize %d %d", &w, &h) == 2 && nresizes < 64) {
      double c0 = cpu_seconds(pid), start = now_ms();
      resize_to(w, h);
      resizes[nresizes] = settle(start, 400, 5000, 1);
      resize_cpu[nresizes++] = cpu_seconds(pid) - c0;
    } else if (sscanf(line, "drag %d %d %d %lf", &w, &h, &steps, &ms) == 4 && nresizes < 64) {
      /* A drag: the size moves from the current one to W x H in STEPS events STEP_MS apart. */
      XGetWindowAttributes(d, win, &a);
      double c0 = cpu_seconds(pid);
      for (int s = 1; s <= steps; ++s) {
        resize_to(a.width + (w - a.width) * s / steps, a.height + (h - a.height) * s / steps);
        double until = now_ms() + ms;
        int flat = 0;
        while (now_ms() < until) {
          grid_hash(&flat);
          if (flat) ++blank_polls;
          usleep(2000);
        }
      }
      resizes[nresizes] = settle(now_ms(), 400, 5000, 1);
      resize_cpu[nresizes++] = (cpu_seconds(pid) - c0) / steps;
    }
  }
  fclose(script);
  long hwm = proc_field_kb(pid, "VmHWM:");
  kill(pid, SIGTERM);
  siginfo_t info;
  for (int i = 0; i < 300; ++i) { /* up to 3 s to end by itself, as a closed window would */
    info.si_pid = 0;
    if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    usleep(10000);
  }
  if (info.si_pid != pid) {
    kill(pid, SIGKILL);
    waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT);
  }
  double written = io_write_bytes(pid) / 1048576.0;
  waitpid(pid, NULL, 0);
  double tap_worst = worst(taps, ntaps), resize_worst = worst(resizes, nresizes),
         cpu_worst = worst(resize_cpu, nresizes);
  printf(
      "{\"first_frame_ms\": %.1f, \"complete_ms\": %.1f, \"play_cpu_s\": %.3f, \"tap_ms_median\": %.1f, "
      "\"tap_ms_worst\": %.1f, "
      "\"taps_unseen\": %d, \"rss_after_mib\": %.1f, \"peak_rss_mib\": %.1f, \"resize_ms_median\": %.1f, "
      "\"resize_ms_worst\": %.1f, \"resize_cpu_s_median\": %.3f, \"resize_cpu_s_worst\": %.3f, "
      "\"blank_polls\": %d, \"disk_written_mib\": %.2f}\n",
      first, complete, play_cpu, median(taps, ntaps), tap_worst, missed, rss_after / 1024.0, hwm / 1024.0,
      median(resizes, nresizes), resize_worst, median(resize_cpu, nresizes), cpu_worst, blank_polls, written);
  return 0;
}
