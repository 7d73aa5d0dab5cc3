# Throwaway services for the tests: a PostgreSQL cluster and Xvfb displays.
# Source after common.sh; call vl_testenv_start, and vl_testenv_stop on exit.

VL_TEST_TMP=""
VL_PG_PID_USER=""

# Runs a PostgreSQL server program: as the postgres system user when we are
# root (the server refuses to run as root), as ourselves otherwise.
vl_pg_run() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

vl_pg_bindir() {
  local d
  d="$(pg_config --bindir 2>/dev/null || true)"
  if [ -n "$d" ] && [ -x "$d/initdb" ]; then echo "$d"; return; fi
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  done
  vl_die "PostgreSQL server programs (initdb) not found: run scripts/bootstrap"
}

vl_pg_start() {
  local bindir pgdata sock port user
  bindir="$(vl_pg_bindir)"
  [ -x "$bindir/initdb" ] || vl_die "initdb not found in $bindir"
  pgdata="$VL_TEST_TMP/pgdata"
  sock="$VL_TEST_TMP/pgsock"
  mkdir -p "$sock"
  if [ "$(id -u)" -eq 0 ]; then
    user=root
    chown postgres: "$VL_TEST_TMP" "$sock"
    chmod 755 "$VL_TEST_TMP"
  else
    user="$(id -un)"
  fi
  vl_pg_run "$bindir/initdb" -D "$pgdata" -U postgres --locale=C -E SQL_ASCII -A trust >"$VL_TEST_TMP/initdb.log" 2>&1 \
    || { cat "$VL_TEST_TMP/initdb.log" >&2; vl_die "initdb failed"; }
  # The socket lives in our own folder, so any port number is free there.
  port=$(( 20000 + RANDOM % 20000 ))
  cat >>"$pgdata/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$sock'
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
shared_buffers = 128MB
CONF
  vl_pg_run "$bindir/pg_ctl" -D "$pgdata" -l "$VL_TEST_TMP/postgres.log" -w -t 60 start >/dev/null \
    || { tail -n 20 "$VL_TEST_TMP/postgres.log" >&2; vl_die "the PostgreSQL test server did not start"; }
  export PGHOST="$sock" PGPORT="$port" PGDATA="$pgdata" VL_PG_BINDIR="$bindir"
  PGUSER=postgres "$bindir/psql" -q -d postgres -c "DO \$\$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname='$user') THEN CREATE ROLE \"$user\" SUPERUSER LOGIN; END IF; END\$\$;" >/dev/null \
    || vl_die "cannot create the test role $user"
  export PGUSER="$user"
  # pg_ctl for tests that stop or restart the server, as the right user.
  cat >"$VL_TEST_TMP/pg_ctl" <<WRAP
#!/usr/bin/env bash
if [ "\$(id -u)" -eq 0 ]; then exec runuser -u postgres -- "$bindir/pg_ctl" "\$@"; fi
exec "$bindir/pg_ctl" "\$@"
WRAP
  chmod 755 "$VL_TEST_TMP/pg_ctl"
  export VL_PG_CTL="$VL_TEST_TMP/pg_ctl"
}

vl_pg_stop() {
  if [ -n "${PGDATA:-}" ] && [ -f "$PGDATA/postmaster.pid" ]; then
    vl_pg_run "$VL_PG_BINDIR/pg_ctl" -D "$PGDATA" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
}

# Starts Xvfb server number $1 of this run; its display number goes to the
# file display.$1, its process id to VL_XVFB_PIDS.
VL_XVFB_PIDS=""
vl_xvfb_one() {
  local fdfile="$VL_TEST_TMP/display.$1"
  # -noreset: a display whose last client leaves stays up, instead of
  # resetting while the next test program connects.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fdfile" >"$VL_TEST_TMP/xvfb.$1.log" 2>&1 &
  local pid=$!
  VL_XVFB_PIDS="$VL_XVFB_PIDS $pid"
  local i
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$pid" 2>/dev/null || vl_die "Xvfb did not start: $(tail -n 3 "$VL_TEST_TMP/xvfb.$1.log")"
    sleep 0.1
  done
  [ -s "$fdfile" ] || vl_die "Xvfb did not report its display"
}

# DISPLAY is one display for every test that takes none of its own. The window
# tests (which read the screen, move the pointer and own the selections) each
# get a display of a pool to themselves: one display per test job (at least
# 2), offered to ctest in the resource file VL_RESOURCE_SPEC.
vl_xvfb_start() {
  command -v Xvfb >/dev/null 2>&1 || vl_die "Xvfb not found: run scripts/bootstrap"
  local slots
  slots="$(vl_test_jobs)"
  [ "$slots" -ge 2 ] 2>/dev/null || slots=2
  local i
  for i in $(seq 0 "$slots"); do vl_xvfb_one "$i"; done
  export DISPLAY=":$(tr -d '\n' <"$VL_TEST_TMP/display.0")"
  local ids="" number
  for i in $(seq 1 "$slots"); do
    number="$(tr -d '\n' <"$VL_TEST_TMP/display.$i")"
    ids="$ids${ids:+, }{\"id\": \"d$number\", \"slots\": 1}"
  done
  export VL_RESOURCE_SPEC="$VL_TEST_TMP/resources.json"
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "$ids" >"$VL_RESOURCE_SPEC"
}

vl_xvfb_stop() {
  local pid
  for pid in $VL_XVFB_PIDS; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  VL_XVFB_PIDS=""
}

vl_testenv_start() {
  VL_TEST_TMP="$(mktemp -d /tmp/vantrel-test.XXXXXX)"
  vl_pg_start
  vl_xvfb_start
}

vl_testenv_stop() {
  vl_xvfb_stop
  vl_pg_stop
  [ -n "$VL_TEST_TMP" ] && rm -rf "$VL_TEST_TMP"
  VL_TEST_TMP=""
}
