#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster on a free loopback port.
#   pg-test-server.sh start DIR   prints the connection URL of a fresh database server
#   pg-test-server.sh stop DIR    stops it and removes DIR
#   pg-test-server.sh halt DIR    stops the server but keeps its data (a server restart, a network loss)
#   pg-test-server.sh resume DIR  starts it again on the same port with the same data
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
cmd=$1 dir=$2
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
serve() {
  (cd "$dir" && as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
       -o "-k $dir -p $1 -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null)
}
case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null \
         || echo $((20000 + RANDOM % 20000)))
  (cd "$dir" && as_pg "$bin/initdb" -D "$dir/data" -E UTF8 --locale=C.UTF-8 --auth-local=trust \
       --auth-host=scram-sha-256 --no-sync -U postgres >"$dir/initdb.log" 2>&1)
  serve "$port"
  echo "$port" >"$dir/port"
  (cd "$dir" && as_pg "$bin/psql" -h "$dir" -p "$port" -U postgres -q -v ON_ERROR_STOP=1 \
       -c "CREATE ROLE ehtest LOGIN SUPERUSER PASSWORD 'ehtest'" >/dev/null)
  echo "postgresql://ehtest@127.0.0.1:$port/postgres"
  ;;
halt)
  # "fast" is what a server restart does: every session is told "terminating connection".
  (cd "$dir" && as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null)
  ;;
resume)
  serve "$(cat "$dir/port")"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    (cd "$dir" && as_pg "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1) || true
  fi
  rm -rf "$dir"
  ;;
esac
