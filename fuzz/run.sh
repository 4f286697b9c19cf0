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
cmake --build --preset fuzz --target riff_fuzzer write_seeds

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/corpus" build/fuzz/findings
build/fuzz/fuzz/write_seeds "$work/seeds"

if ! build/fuzz/fuzz/riff_fuzzer "$work/corpus" "$work/seeds" \
        -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$root/build/fuzz/findings/" -print_final_stats=1; then
    echo "riff_fuzzer found a fault; the input is in build/fuzz/findings/" >&2
    exit 1
fi
echo "riff_fuzzer: no findings in ${seconds} s"

# The script engine, from scripts that use every part of the language.
cmake --build --preset fuzz --target script_fuzzer write_script_seeds
mkdir -p "$work/script_seeds" "$work/script_corpus"
build/fuzz/fuzz/write_script_seeds "$work/script_seeds"
if ! build/fuzz/fuzz/script_fuzzer "$work/script_corpus" "$work/script_seeds" \
        -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$root/build/fuzz/findings/" -print_final_stats=1; then
    echo "script_fuzzer found a fault; the input is in build/fuzz/findings/" >&2
    exit 1
fi
echo "script_fuzzer: no findings in ${seconds} s"

# The media handler, from small files of each container, through libavformat.
cmake --build --preset fuzz --target media_fuzzer write_media_seeds
mkdir -p "$work/media_seeds" "$work/media_corpus"
build/fuzz/fuzz/write_media_seeds "$work/media_seeds"
if ! build/fuzz/fuzz/media_fuzzer "$work/media_corpus" "$work/media_seeds" \
        -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$root/build/fuzz/findings/" -print_final_stats=1; then
    echo "media_fuzzer found a fault; the input is in build/fuzz/findings/" >&2
    exit 1
fi
echo "media_fuzzer: no findings in ${seconds} s"

# The DGIndex project reader, from a small project of a telecined film.
cmake --build --preset fuzz --target d2v_fuzzer
mkdir -p "$work/d2v_corpus"
if ! build/fuzz/fuzz/d2v_fuzzer "$work/d2v_corpus" "$root/fuzz/seeds" \
        -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$root/build/fuzz/findings/" -print_final_stats=1; then
    echo "d2v_fuzzer found a fault; the input is in build/fuzz/findings/" >&2
    exit 1
fi
echo "d2v_fuzzer: no findings in ${seconds} s"
