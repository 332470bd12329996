#!/usr/bin/env bash
# Fuzzes the settings file reader (ini) and the command-line splitter (split), both at once:
#   fuzz/run.sh [RUNS] [TARGET...]        RUNS inputs each (20000 when not given)
#   fuzz/run.sh --minutes N [TARGET...]   N minutes each; the long run is --minutes 10
# TARGET is ini or split; without one, both run. The clang build lives in build-fuzz/ (or in
# $FUZZ_BUILD); seeds come from fuzz/corpus/ (ini) and fuzz/split_corpus/ (split). New inputs go
# to build-fuzz/corpus-TARGET/, crashes to build-fuzz/TARGET-crash-*, the output of each run to
# build-fuzz/TARGET.log. KADRIX_WERROR=ON makes any compiler warning stop the build (test.sh
# sets it); without it the build keeps what it was configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}

limit=(-runs=20000)
if [ "${1:-}" = "--minutes" ]; then
  limit=(-max_total_time=$(( ${2:?--minutes needs a number} * 60 )))
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  limit=(-runs="$1")
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini split)

declare -A seeds=([ini]=fuzz/corpus [split]=fuzz/split_corpus)
for t in "${targets[@]}"; do
  [ -n "${seeds[$t]:-}" ] || { echo "unknown fuzz target: $t (ini or split)" >&2; exit 2; }
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=OFF ${KADRIX_WERROR:+-DKADRIX_WERROR="$KADRIX_WERROR"} >/dev/null
cmake --build "$build" $(printf -- '--target %s_fuzz ' "${targets[@]}") -j"$(nproc)"

# What a fuzzer keeps when it finds a fault; nothing else it leaves says kadrix has one.
artifacts() { compgen -G "$build/$1-crash-*" || compgen -G "$build/$1-leak-*" || compgen -G "$build/$1-timeout-*" ||
  compgen -G "$build/$1-oom-*" || true; }

pids=()
for t in "${targets[@]}"; do
  rm -f "$build/$t"-{crash,leak,timeout,oom,slow-unit}-*
  mkdir -p "$build/corpus-$t"
  "$build/fuzz/${t}_fuzz" "${limit[@]}" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$t-" "$build/corpus-$t" "${seeds[$t]}" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/$t.log" | tail -1), nothing found"
  elif [ -n "$(artifacts "$t")" ]; then
    failed=1
    echo "$t: FOUND A FAULT; see $build/$t.log and $build/$t-*" >&2
    tail -n 40 "$build/$t.log" >&2
  else
    failed=1
    echo "$t: the fuzzer did not run to its end, and found no fault; see $build/$t.log" >&2
    tail -n 10 "$build/$t.log" >&2
  fi
done

# A chroot may have no /dev/shm that can be written: the settings target then runs in the
# temporary folder, and finds nothing there either. Covering /dev/shm takes a mount namespace.
if [[ " ${targets[*]} " == *" ini "* ]] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  rm -f "$build/ini-noshm"-{crash,leak,timeout,oom,slow-unit}-*
  if unshare --mount --propagation private sh -c 'mount -t tmpfs -o ro,size=4k kadrix-noshm /dev/shm && exec "$@"' sh \
      "$build/fuzz/ini_fuzz" -runs=200 -max_len=4096 -timeout=10 -artifact_prefix="$build/ini-noshm-" \
      "$build/corpus-ini" fuzz/corpus \
      >"$build/ini-noshm.log" 2>&1 && [ -z "$(artifacts ini-noshm)" ]; then
    echo "ini with /dev/shm read-only: nothing found"
  else
    failed=1
    echo "ini with /dev/shm read-only: FAILED; see $build/ini-noshm.log" >&2
    tail -n 20 "$build/ini-noshm.log" >&2
  fi
fi
exit "$failed"
