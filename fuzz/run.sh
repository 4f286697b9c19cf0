#!/usr/bin/env bash
# Fuzzes the AVI header reader, the script engine, the media handler and the DGIndex project reader for $1
# seconds each (default 60), starting from the test clips.
# Exits non-zero when the fuzzer finds a crash, a hang or a leak; the input that shows it is kept in
# build/fuzz/findings/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p build/fuzz/findings

# fuzz TARGET SEED_WRITER MAX_LEN: builds the target and, when given, the program that writes its first
# inputs, then fuzzes it from those inputs for the set time.
fuzz() {
    local target="$1" writer="$2" max_len="$3"
    local seeds="$work/$target-seeds"
    mkdir -p "$seeds" "$work/$target-corpus"
    if [ -n "$writer" ]; then
        cmake --build --preset fuzz --target "$target" "$writer"
        "build/fuzz/fuzz/$writer" "$seeds"
    else
        cmake --build --preset fuzz --target "$target"
        cp "$root"/fuzz/seeds/* "$seeds"/
    fi
    if ! "build/fuzz/fuzz/$target" "$work/$target-corpus" "$seeds" \
            -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
            -artifact_prefix="$root/build/fuzz/findings/" -print_final_stats=1; then
        echo "$target found a fault; the input is in build/fuzz/findings/" >&2
        exit 1
    fi
    echo "$target: no findings in ${seconds} s"
}

fuzz riff_fuzzer write_seeds 65536           # AVI headers, from the test clips
fuzz script_fuzzer write_script_seeds 4096   # scripts that use every part of the language
fuzz media_fuzzer write_media_seeds 65536    # small files of each container, through libavformat
fuzz d2v_fuzzer "" 8192                      # a DGIndex project of a telecined film
