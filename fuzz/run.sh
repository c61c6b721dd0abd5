#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*_fuzz.cpp) with clang and runs each for a bounded time with
# a fixed seed. Usage: fuzz/run.sh <build-dir> <seconds> [target...]: with target names (compile_eval,
# fnk_files, ...) only those. Corpora and crash artifacts stay in the
# build directory. Exits non-zero when a target fails to build or finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:?usage: fuzz/run.sh <build-dir> <seconds>}"
seconds="${2:?usage: fuzz/run.sh <build-dir> <seconds>}"
cxx="${CLANGXX:-clang++}"
mkdir -p "$dir"

flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -Isrc -I.
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# What each target is built from, besides its own file.
sources_for() {
  case "$1" in
    compile_eval) echo src/expr/*.cpp ;;
    # The files, and what shows a loaded set: the status line and the graph screen on the headless
    # host (the whole platform but the PNG writer, which would need libpng).
    fnk_files) echo src/functions/*.cpp src/expr/*.cpp src/tui/*.cpp src/graph/*.cpp src/dialogs/*.cpp \
                    $(ls src/platform/*.cpp src/platform/graphics/*.cpp | grep -v png_io) \
                    src/host/headless/*.cpp ;;
    engine_diff) echo src/expr/*.cpp ;;
    printer_stream) echo src/host/common/printer_stream.cpp src/host/common/paper_render.cpp ;;
    key_decoder) echo src/host/terminal/keys/key_decoder.cpp src/host/terminal/keys/mouse_report.cpp src/platform/cp865.cpp src/platform/pc_keys.cpp ;;
    *) echo "no sources listed for fuzz target $1" >&2; return 1 ;;
  esac
}

# Libraries a target links besides the sanitizers: the 8x8 font comes from the gzip'ed console font.
libs_for() {
  case "$1" in
    fnk_files) echo -lz ;;
  esac
}

# A few seed inputs per target, written into the corpus directory (never kept in git).
seed_corpus() {
  local corpus="$1"
  local i=0
  if [ "$2" = printer_stream ]; then
    # A two-band dump, a text line with skipped commands, and streams cut inside a command.
    printf '\r\n\n\x1bA\x08\x1b2       \x1bL\x04\x00\xff\x81\x42\x18\r\n       \x1bK\x02\x00\x0f\xf0\r\n\x1bA\x0c\x1b2\r\n\n' > "$corpus/dump"
    printf 'KURVANA\x1bW\x01\x0fsmall\x12\x1b3\x1b\x1bB\x08\x10\x00\tx\x1bZ\x01\x00\xaa\x0c' > "$corpus/text"
    printf '\x1bL\x80\x02\xff' > "$corpus/count_too_large"
    printf '\x1bK\x05' > "$corpus/count_cut"
    return
  fi
  if [ "$2" = key_decoder ]; then
    # Reads of real replies and keys: a VT420's attributes, an OSC reply in pieces, keys around them.
    printf '\x22\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x03a\x1bOP' > "$corpus/attributes"
    printf '\x0a\x1b]11;rgb:aa\x88aa/aaaa/aaaa\x01\x1b\\' > "$corpus/osc_pieces"
    printf '\x3f\x1b[11111111111111111111111111111111111111111111111111111111111;R' > "$corpus/long_csi"
    return
  fi
  if [ "$2" = fnk_files ]; then
    # A function file and an option file of the built-in set-up, and both cut short.
    seed_files "$corpus"
    return
  fi
  while IFS= read -r line; do
    printf '%b' "$line" > "$corpus/seed$i"
    i=$((i + 1))
  done <<'SEEDS'
2*sin(x) + f(x^2)
-x^2\n3-(x+1)/2
b(x)+1\nx*x
a(x)
LN(x^2+1)\nEXP(-x^2/2)\nTANH(x)*COS(3*x)
(x-1)*(x+2)*(x-3)/(x+4)
SQRT(ABS(x))/x^-2
-x^2\nx^3/4\n(-2)^x\nx^0.5*x^(1/3)
EXP(-x^2/2)\n1/x+LOG(x)\nb(x)^2\na(x)/0.5
SIN(x)/x\nCOSH(x*100)\nASIN(x/8)+ACOS(x)\nTAN(x*1e15)
f(x)\ng(x)+1\nx*x\n\x00\x00\x00\x00\x00\x00\xf0\x3f\x00\x00\x00\x00\x00\x00\x08\xc0
SEEDS
}

# Function-file and option-file seeds: signature, records of the built-in set-up with a text.
seed_files() {
  local corpus="$1"
  local record
  # text "SIN(x)" padded to 51 bytes, -10 10 1 -7.75 7.75 1, flags 1 1 1, decimals 1, 320, colour 14, inverse 0
  record="SIN(x)$(printf '\\0%.0s' $(seq 45))"
  record+='\x00\x00\x00\x00\x00\x00\x24\xc0\x00\x00\x00\x00\x00\x00\x24\x40'
  record+='\x00\x00\x00\x00\x00\x00\xf0\x3f\x00\x00\x00\x00\x00\x00\x1f\xc0'
  record+='\x00\x00\x00\x00\x00\x00\x1f\x40\x00\x00\x00\x00\x00\x00\xf0\x3f'
  record+='\x01\x00\x01\x00\x01\x00\x01\x00\x40\x01\x0e\x00\x00\x00'
  record+="$(printf '\\0%.0s' $(seq 20))"
  {
    printf 'KURVANA, funksjonsfil\x1a'
    for _ in $(seq 26); do printf '%b' "$record"; done
    printf '\x01%.0s' $(seq 26)
    printf '\x05\x00'
  } > "$corpus/function_file"
  head -c 3507 "$corpus/function_file" > "$corpus/function_file_short"
  {
    printf 'KURVANA, opsjonsfil\x1a\x09\x00\x02\x00'
    printf '%b' "$record" | tail -c +52 | head -c 48
    printf '\x01\x00\x01\x00\x01\x00\x01\x00\x40\x01\x0e\x00\x05\x00\x00\x00\x01\x00\x0f\x00\x04\x00\x00\x00'
    printf '\0%.0s' $(seq 20)
  } > "$corpus/option_file"
  head -c 115 "$corpus/option_file" > "$corpus/option_file_short"
}

status=0
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" _fuzz.cpp)"
  if [ "$#" -gt 2 ] && ! printf '%s\n' "${@:3}" | grep -qx "$name"; then continue; fi
  bin="$dir/${name}_fuzz"
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  # shellcheck disable=SC2046
  "$cxx" "${flags[@]}" "$src" $(sources_for "$name") $(libs_for "$name") -o "$bin"
  [ -n "$(ls -A "$corpus")" ] || seed_corpus "$corpus" "$name"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" -seed=1 -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "${dict[@]}" "$corpus" 2>"$dir/$name.log"; then
    tail -n 60 "$dir/$name.log" >&2
    echo "fuzz: $name FAILED (artifacts in $artifacts)" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$dir/$name.log" || true
  fi
done
exit "$status"
