#!/usr/bin/env bash
# A throwaway database server for the tests. `start STATE` makes a cluster in a fresh
# temporary folder, listening only on a Unix socket in that folder, and writes its address to
# STATE/uri; `stop STATE` stops it and removes the folder. As root the server runs under the
# postgres account (the server refuses to run as root). Tests run it without flushing to
# disk; `start STATE durable` flushes every commit, as a real server does (benchmarks).
set -euo pipefail
usage="usage: $0 start STATE_DIR [durable] | stop STATE_DIR"
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "$usage" >&2; exit 2; }
action=$1 state=$2 durability=${3:-}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/pg_ctl" ] || { echo "test-postgres: no database server installed" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id "$owner" >/dev/null 2>&1 || owner=nobody
  as_owner=(runuser -u "$owner" --)
fi

stop() {
  [ -f "$state/dir" ] || return 0
  local dir
  dir=$(cat "$state/dir")
  if [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" stop -D "$dir/data" -m immediate -s >/dev/null 2>&1 || true
  fi
  rm -rf -- "$dir"
  rm -f "$state/dir" "$state/uri"
}

case $action in
  start)
    stop
    mkdir -p "$state"
    dir=$(mktemp -d /tmp/vorn-pg.XXXXXX)
    echo "$dir" >"$state/dir"
    # The socket folder is reachable; the socket itself only by its owner (and root).
    chmod 711 "$dir"
    [ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$dir"
    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U vorn -A trust -E UTF8 --no-sync --no-instructions \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    options="-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0700"
    options+=" -c max_connections=200"
    [ "$durability" = durable ] || options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    "${as_owner[@]}" "$bindir/pg_ctl" start -D "$dir/data" -l "$dir/data/server.log" -w -s -o "$options" \
      || { cat "$dir/data/server.log" >&2; exit 1; }
    echo "postgresql:///postgres?host=$dir&user=vorn" >"$state/uri"
    ;;
  stop) stop ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
