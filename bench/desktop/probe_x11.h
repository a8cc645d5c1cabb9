/* What the desktop probes share: finding a program's window on the X server and reading its
   process's figures from /proc. Static functions: each probe is one file that includes this. */
#pragma once
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* A window partly off the screen makes XGetImage fail; that only means "not yet". */
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

/* Reads only the sampled rows, one pixel high each: a whole 720 x 1280 window is 3.7 MB per poll,
   which made the probe itself the slowest part of noticing a picture (10-20 ms a look, and longer
   for bigger windows, which would favour programs with small windows). */
static int has_picture(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 100 || a.height < 100) return 0;
  int have_first = 0, distinct = 0;
  unsigned long first = 0;
  for (int gy = 1; gy < 16 && !distinct; ++gy) {
    XImage* row = XGetImage(d, w, 0, a.height * gy / 16, a.width, 1, AllPlanes, ZPixmap);
    if (!row) return 0;
    for (int gx = 1; gx < 16; ++gx) {
      unsigned long p = XGetPixel(row, a.width * gx / 16, 0);
      if (!have_first)
        first = p, have_first = 1;
      else if (p != first) {
        distinct = 1;
        break;
      }
    }
    XDestroyImage(row);
  }
  return distinct;
}

/* Only the launched program's own windows count (_NET_WM_PID), so a window left by anything else
   on the display cannot end the wait early. */
static long window_pid(Display* d, Window w) {
  Atom prop = XInternAtom(d, "_NET_WM_PID", True), type;
  if (prop == None) return -1;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data &&
      n == 1)
    pid = (long)*(unsigned long*)data;
  if (data) XFree(data);
  return pid;
}

/* The program's window that shows a picture, or None. */
static Window scan(Display* d, Window w, int depth, pid_t pid) {
  if (depth > 3) return None;
  Window root, parent, *kids = NULL, found = None;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return None;
  for (unsigned i = 0; i < n && found == None; ++i) {
    if (window_pid(d, kids[i]) == pid && has_picture(d, kids[i]))
      found = kids[i];
    else
      found = scan(d, kids[i], depth + 1, pid);
  }
  if (kids) XFree(kids);
  return found;
}

static long proc_field_kb(pid_t pid, const char* key) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long v = -1;
  size_t k = strlen(key);
  while (fgets(line, sizeof line, f))
    if (!strncmp(line, key, k)) {
      v = atol(line + k + 1);
      break;
    }
  fclose(f);
  return v;
}

static double cpu_seconds(pid_t pid) {
  char path[64], buf[2048];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  if (!p) return -1;
  unsigned long ut = 0, st = 0;
  /* fields after the command: state(3) ... utime(14) stime(15) */
  int field = 2;
  for (char* tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " ")) {
    ++field;
    if (field == 14) ut = strtoul(tok, NULL, 10);
    if (field == 15) {
      st = strtoul(tok, NULL, 10);
      break;
    }
  }
  return (double)(ut + st) / sysconf(_SC_CLK_TCK);
}
