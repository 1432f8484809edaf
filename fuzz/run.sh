#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp as a libFuzzer target (address and undefined
# behaviour sanitizers on) against the core sources, and runs each in turn.
#
#   fuzz/run.sh [seconds per target] [target ...]
#
# Targets are named by file without "_fuzz.cpp" (values, condition, fit, xml); all of
# them run when none is named. Corpora grow in fuzz/corpus-<target>/, crash
# inputs land in fuzz/build/. Replay one: fuzz/build/<target>_fuzz <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
jobs="${FUZZ_JOBS:-2}"
cxx="${CXX_FUZZ:-clang++}"
out=fuzz/build
mkdir -p "$out/obj"

# shellcheck disable=SC2207
pkg_cflags=($(pkg-config --cflags Qt6Core sqlite3 libsodium zlib libarchive))
# shellcheck disable=SC2207
pkg_libs=($(pkg-config --libs Qt6Core sqlite3 libsodium zlib libarchive))
common=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
    '-DKESTRUN_DEFAULTS_KEY="qpm4tz"' -I src "${pkg_cflags[@]}")
# shellcheck disable=SC2054  # commas inside one flag
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)

# The core and the watch-file readers are compiled once per change; a changed
# header rebuilds all of them.
# shellcheck disable=SC2012  # our own plain file names
newest_header=$(ls -t src/logbook/*.h src/watchfiles/*.h | head -n 1)
objects=()
to_build=()
for source in src/logbook/*.cpp src/watchfiles/*.cpp; do
    object="$out/obj/$(basename "${source%.cpp}").o"
    objects+=("$object")
    if [[ ! -f "$object" || "$source" -nt "$object" || "$newest_header" -nt "$object" ]]; then
        to_build+=("$source")
    fi
done
if ((${#to_build[@]})); then
    echo "compiling ${#to_build[@]} core source(s)"
    # shellcheck disable=SC2016  # expanded by the inner shell
    printf '%s\n' "${to_build[@]}" | xargs -P "$jobs" -I{} sh -c \
        'exec "$0" "$@" -c {} -o "'"$out"'/obj/$(basename {} .cpp).o"' \
        "$cxx" "${common[@]}" "${sanitize[@]}" -fsanitize=fuzzer-no-link
fi
# Objects of sources that were removed would break the link.
for object in "$out"/obj/*.o; do
    base="$(basename "${object%.o}").cpp"
    [[ -f "src/logbook/$base" || -f "src/watchfiles/$base" ]] || rm -f "$object"
done

if (($#)); then
    targets=("$@")
else
    targets=()
    for file in fuzz/*_fuzz.cpp; do
        name=$(basename "$file" _fuzz.cpp)
        targets+=("$name")
    done
fi

for name in "${targets[@]}"; do
    source="fuzz/${name}_fuzz.cpp"
    binary="$out/${name}_fuzz"
    [[ -f "$source" ]] || { echo "no such target: $source" >&2; exit 2; }
    echo "building $binary"
    "$cxx" "${common[@]}" "${sanitize[@]}" -fsanitize=fuzzer "$source" "${objects[@]}" \
        "${pkg_libs[@]}" -o "$binary"
done

status=0
for name in "${targets[@]}"; do
    corpus="fuzz/corpus-$name"
    mkdir -p "$corpus"
    echo "fuzzing $name for ${seconds}s"
    if ! (cd "$out" && UBSAN_OPTIONS=print_stacktrace=1 \
        "./${name}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -artifact_prefix="./${name}-" "../../$corpus"); then
        echo "fuzz target $name found a fault; the input is in $out/" >&2
        status=1
    fi
done
exit "$status"
