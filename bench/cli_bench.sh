#!/usr/bin/env bash
# Times framlet-info as scripts use it, by hand:
#   bench/cli_bench.sh [PATH/TO/framlet-info]      (default: build/bench/src/cli/framlet-info)
# Build it first: cmake --preset bench && cmake --build --preset bench --target framlet-info
#
# 1. The whole process on one AVI file, against a bare C program that only opens the file and reads its first
#    8 KiB: the start-up and the query together should stay within twice what that costs.
# 2. 10,000 AVI files named through --files-from, with a warm cache: under one second.
# Needs a C compiler (cc) and python3, which writes the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/bench/src/cli/framlet-info}")
[ -x "$program" ] || { echo "no program at $program: build it first (see the top of this script)" >&2; exit 2; }
runs=${RUNS:-1000}
files=${FILES:-10000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 640x480 clip at 30000/1001 with 100 frames in its headers and an empty media list, like a capture's
# first bytes; each copy gets its own inode so the batch opens distinct files.
python3 - "$work" "$files" <<'PY'
import os, struct, sys
work, count = sys.argv[1], int(sys.argv[2])
def chunk(code, body):
    return code + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
def lst(kind, *children):
    return chunk(b'LIST', kind + b''.join(children))
avih = struct.pack('<10I', 33367, 0, 0, 0x10, 100, 0, 1, 0, 640, 480) + bytes(16)
strh = b'vids' + b'DIB ' + struct.pack('<IHHIIIIIIII4h', 0, 0, 0, 0, 1001, 30000, 0, 100, 0, 0xffffffff, 0,
                                       0, 0, 640, 480)
strf = struct.pack('<IiiHHIIiiII', 40, 640, 480, 1, 24, 0, 640 * 480 * 3, 0, 0, 0, 0)
body = b'AVI ' + lst(b'hdrl', chunk(b'avih', avih), lst(b'strl', chunk(b'strh', strh), chunk(b'strf', strf))) \
       + lst(b'movi') + bytes(16384)
clip = chunk(b'RIFF', body)
with open(os.path.join(work, 'one.avi'), 'wb') as f:
    f.write(clip)
os.mkdir(os.path.join(work, 'many'))
with open(os.path.join(work, 'list'), 'w') as names:
    for i in range(count):
        path = os.path.join(work, 'many', 'clip%05d.avi' % i)
        with open(path, 'wb') as f:
            f.write(clip)
        names.write(path + '\n')
PY

# The bare program, and a runner that starts a program many times and gives the time per run.
cat > "$work/bare.c" <<'C'
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char** argv) {
    char buffer[8192];
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0 || read(fd, buffer, sizeof buffer) < 0) return 1;
    close(fd);
    return 0;
}
C
cat > "$work/spawn.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
extern char** environ;
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
static int cmp(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}
/* spawn RUNS INPUT -- COMMAND... [-- COMMAND...]...: runs the commands in turn, RUNS times each, standard
   input from INPUT and output to /dev/null, so that a machine that gets busier slows them alike. Prints the
   median and the fastest run of each command in microseconds, one line each. */
int main(int argc, char** argv) {
    int runs = atoi(argv[1]), count = 0;
    char** commands[16];
    for (int i = 3; i < argc && count < 16; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = NULL;
            commands[count++] = argv + i + 1;
        }
    }
    double* times = malloc(sizeof(double) * runs * count);
    for (int run = 0; run < runs; ++run) {
        for (int c = 0; c < count; ++c) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 0, argv[2], O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            pid_t child;
            int status;
            double start = now();
            if (posix_spawn(&child, commands[c][0], &actions, NULL, commands[c], environ) != 0) {
                perror("spawn");
                return 1;
            }
            waitpid(child, &status, 0);
            times[c * runs + run] = now() - start;
            posix_spawn_file_actions_destroy(&actions);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed\n", commands[c][0]);
                return 1;
            }
        }
    }
    for (int c = 0; c < count; ++c) {
        double* mine = times + c * runs;
        qsort(mine, runs, sizeof(double), cmp);
        printf("%.0f %.0f\n", mine[runs / 2] * 1e6, mine[0] * 1e6);
    }
    return 0;
}
C
cc -O2 -o "$work/bare" "$work/bare.c"
cc -O2 -o "$work/spawn" "$work/spawn.c"

cat "$work/one.avi" "$work"/many/* > /dev/null  # a warm cache
"$program" "$work/one.avi" > /dev/null

echo "one AVI file, $runs runs each, the programs taking turns (microseconds per run: median, fastest)"
{
  read -r bareMedian bareFastest
  read -r infoMedian infoFastest
  read -r jsonMedian jsonFastest
} < <("$work/spawn" "$runs" /dev/null -- "$work/bare" "$work/one.avi" -- "$program" "$work/one.avi" \
        -- "$program" --json "$work/one.avi")
printf '  %-24s %7s %7s\n' "bare open + 8 KiB read" "$bareMedian" "$bareFastest" "framlet-info" "$infoMedian" \
  "$infoFastest" "framlet-info --json" "$jsonMedian" "$jsonFastest"
awk -v b="$bareMedian" -v a="$infoMedian" -v j="$jsonMedian" \
  'BEGIN { printf "  medians over bare: framlet-info %.2fx, --json %.2fx (goal: at most 2x)\n", a / b, j / b }'

echo "$files AVI files through --files-from, warm cache, 10 runs each (milliseconds per run: median, fastest)"
"$program" --files-from "$work/list" > /dev/null
{
  read -r textMedian textFastest
  read -r jsonMedian jsonFastest
} < <("$work/spawn" 10 "$work/list" -- "$program" --files-from - -- "$program" --json --files-from -)
awk -v m="$textMedian" -v f="$textFastest" -v jm="$jsonMedian" -v jf="$jsonFastest" 'BEGIN {
  printf "  %-24s %7.1f %7.1f (goal: under 1000)\n", "text", m / 1000, f / 1000
  printf "  %-24s %7.1f %7.1f (goal: under 1000)\n", "--json", jm / 1000, jf / 1000 }'
