# The sanitizer build's run-time settings (VL_SANITIZE=1 scripts/test).
# Source after common.sh.
#
# Every report goes to a file of its own under $VL_BUILD/sanitizer-reports,
# also those of the programs the tests start (Vantrel, VantrelHud, the HUD
# stand-in), which a test's own result would not show; the run fails when
# one was written. A first report stops its program, memory faults and
# undefined behaviour alike (the build adds -fno-sanitize-recover). Leaks
# are not looked for: the test programs end with the sites and fakes they
# registered for the process still held, which says nothing of a fault
# (ASAN_OPTIONS=detect_leaks=1 turns the look on). Options the caller
# sets in ASAN_OPTIONS or UBSAN_OPTIONS come after these and win.

vl_sanitizer_env() {
  VL_SANITIZER_REPORTS="$VL_BUILD/sanitizer-reports"
  rm -rf "$VL_SANITIZER_REPORTS"
  mkdir -p "$VL_SANITIZER_REPORTS"
  local common="log_path=$VL_SANITIZER_REPORTS/report:print_summary=1"
  export ASAN_OPTIONS="$common:halt_on_error=1:detect_leaks=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="$common:halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
}

# Prints the reports of the run and fails when there are any.
vl_sanitizer_reports() {
  local reports
  reports="$(find "$VL_SANITIZER_REPORTS" -type f -name 'report.*' | sort)"
  if [ -z "$reports" ]; then
    vl_say "sanitizers: no reports"
    return 0
  fi
  local f
  for f in $reports; do
    vl_say "=== $f"
    cat "$f" >&2
  done
  vl_say "sanitizers: $(printf '%s\n' "$reports" | wc -l) report(s) in $VL_SANITIZER_REPORTS"
  return 1
}
