# Shared by the scripts: the project folder, messages, and root/sudo.
VL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# VL_SANITIZE=1 builds and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own.
if [ "${VL_SANITIZE:-}" = 1 ]; then
  VL_BUILD="${VL_BUILD_DIR:-$VL_ROOT/build-sanitize}"
else
  VL_BUILD="${VL_BUILD_DIR:-$VL_ROOT/build}"
fi

vl_say() { printf '%s\n' "$*" >&2; }
vl_die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Runs a command as root: directly when we are root, through sudo otherwise.
vl_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    vl_die "installing packages needs root: run as root or as a user with password-less sudo (missing: ${VL_MISSING:-packages})"
  fi
}

# VL_JOBS caps the parallel compiles and tests (several builds sharing a machine).
vl_cores() { if [ -n "${VL_JOBS:-}" ]; then echo "$VL_JOBS"; else nproc 2>/dev/null || echo 2; fi; }
# Test jobs: on a machine of few cores the tests spend much of their time
# waiting for the server, the displays and the programs they start, so four
# run at once there; VL_JOBS caps them as it caps the compiles.
vl_test_jobs() {
  if [ -n "${VL_JOBS:-}" ]; then echo "$VL_JOBS"; return; fi
  local cores
  cores="$(vl_cores)"
  if [ "$cores" -lt 4 ] 2>/dev/null; then echo 4; else echo "$cores"; fi
}
