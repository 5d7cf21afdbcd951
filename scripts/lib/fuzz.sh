# The fuzz targets of the sanitize build and how one run of them goes. Sourced, not run.

# name, binary below build/sanitize, committed seed corpus
fuzz_targets=(
  "settings_fuzzer core/settings_fuzzer core/fuzz/corpus/settings"
  "history_fuzzer picker/history_fuzzer picker/fuzz/corpus/history"
  "hex_fuzzer picker/hex_fuzzer picker/fuzz/corpus/hex"
  "engine_data_fuzzer engine/engine_data_fuzzer engine/fuzz/corpus/engine_data"
  "text_fuzzer engine/text_fuzzer engine/fuzz/corpus/text"
)

# run_fuzzer NAME BINARY SEEDS SECONDS: fuzzes from the seeds for SECONDS (new inputs go to a
# scratch folder, never into the committed seeds) and prints one line of libFuzzer's figures.
# Returns non-zero when the target crashed or a check in it failed.
run_fuzzer() {
  local name=$1 binary=$2 seeds=$3 seconds=$4 scratch log rc
  scratch=$(mktemp -d)
  log=$(mktemp)
  (cd "$scratch" && "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 "$scratch" "$repo_root/$seeds") >"$log" 2>&1
  rc=$?
  local done_line runs
  done_line=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf 'fuzz %s: %s executions in %s s; %s\n' "$name" "${runs:-?}" "$seconds" \
    "$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' <<<"$done_line")"
  if [ "$rc" != 0 ]; then
    echo "fuzz $name failed (exit code $rc):" >&2
    tail -n 40 "$log" >&2
    ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null >&2
  fi
  rm -rf "$scratch" "$log"
  return "$rc"
}
