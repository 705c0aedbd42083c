#!/usr/bin/env bash
# Website load (bench/README.md): wrk against notewell-site for the UI's documents and the
# update check, beside nginx serving the same files on this machine in the same run.
#
#   bench/site-load/run.sh            # 64 connections, 20 s per run
#   bench/site-load/run.sh --quick    # 64 connections, 2 s per run
#   bench/site-load/run.sh --token    # 64 connections, 1 s per run, to keep it working
#   NOTEWELL_SITE=... NOTEWELL_UI_BUILD=... bench/site-load/run.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

seconds=20
[[ ${1:-} == --quick ]] && seconds=2
[[ ${1:-} == --token ]] && seconds=1
connections=64
site="${NOTEWELL_SITE:-$repo/build/release/site/notewell-site}"
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] || {
    echo "site-load: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  }
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
[[ -x $site ]] || {
  echo "site-load: $site is missing; build it with scripts/build.sh" >&2
  exit 1
}
# shellcheck source=../lib/built_ui.sh
source "$repo/bench/lib/built_ui.sh"
ui="$NOTEWELL_UI_BUILD"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/notewell-site-load.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# nginx's workers may run as another user: they read the files below.
chmod 755 "$scratch"

# A release folder with one published version for the update check.
release="$scratch/releases/0.18.0"
mkdir -p "$release"
head -c 200000 /dev/urandom >"$release/notewell-0.18.0-linux-x86_64.tar.gz"
printf 'untrusted comment: bench\nRWQbenchsignature\n' >"$release/notewell-0.18.0-linux-x86_64.tar.gz.minisig"
printf 'Faster sync.\n' >"$release/notes.md"
printf '2026-12-01T00:00:00Z\n' >"$release/pub_date.txt"

free_port() {
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });'
}

"$site" --port 0 --quiet --ui "$ui" --releases "$scratch/releases" >"$scratch/site.out" 2>"$scratch/site.err" &
pids+=($!)
site_url=''
for _ in $(seq 100); do
  site_url="$(sed -n 's/^notewell-site listening on //p' "$scratch/site.out")"
  [[ -n $site_url ]] && break
  sleep 0.1
done
[[ -n $site_url ]] || {
  echo "site-load: notewell-site did not start: $(cat "$scratch/site.err")" >&2
  exit 1
}

documents=(/ /login /dashboard)
version_path='/version/linux/0.17.0?arch=x86_64'

# nginx serves the same documents with the same headers, and the site's update answer as a file.
mkdir -p "$scratch/static/version/linux" "$scratch/nginx-temp"
curl -fsS "$site_url$version_path" >"$scratch/static/version/linux/0.17.0"
csp="$(curl -fsS -o /dev/null -D - "$site_url/" | sed -n 's/^Content-Security-Policy: //Ip' | tr -d '\r')"
nginx_port="$(free_port)"
headers="add_header X-Content-Type-Options nosniff; add_header Referrer-Policy no-referrer; add_header Cache-Control no-cache;"
cat >"$scratch/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $scratch/nginx.pid;
error_log $scratch/nginx-error.log warn;
events { worker_connections 4096; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  client_body_temp_path $scratch/nginx-temp/body;
  proxy_temp_path $scratch/nginx-temp/proxy;
  fastcgi_temp_path $scratch/nginx-temp/fastcgi;
  uwsgi_temp_path $scratch/nginx-temp/uwsgi;
  scgi_temp_path $scratch/nginx-temp/scgi;
  sendfile on;
  server {
    listen 127.0.0.1:$nginx_port;
    root $ui;
    location / {
      try_files \$uri \$uri.html \$uri/index.html /index.html;
      $headers
      add_header Content-Security-Policy "$csp";
    }
    location /version/ {
      root $scratch/static;
      default_type application/json;
      $headers
    }
  }
}
CONF
"$nginx_bin" -c "$scratch/nginx.conf" -e "$scratch/nginx-error.log" 2>"$scratch/nginx-stderr.log" &
pids+=($!)
nginx_url="http://127.0.0.1:$nginx_port"
for _ in $(seq 100); do
  curl -fsS -o /dev/null "$nginx_url/" 2>/dev/null && break
  sleep 0.1
done
curl -fsS -o /dev/null "$nginx_url/" || {
  echo "site-load: nginx did not start: $(cat "$scratch/nginx-error.log" "$scratch/nginx-stderr.log")" >&2
  exit 1
}

# One wrk run; prints "requests/s p99-ms errors" (errors: socket errors and non-2xx/3xx).
load() {
  local url=$1
  shift
  local script="$scratch/paths.lua"
  {
    echo 'local paths = {'
    printf '  "%s",\n' "$@"
    echo '}'
    echo 'local next_path = 0'
    echo 'request = function()'
    echo '  next_path = next_path % #paths + 1'
    echo '  return wrk.format("GET", paths[next_path])'
    echo 'end'
  } >"$script"
  wrk -t2 -c"$connections" -d"${seconds}s" --timeout 5s --latency -s "$script" "$url" >"$scratch/wrk.out" 2>&1
  cat "$scratch/wrk.out" >&2
  awk '
    function ms(text) {
      if (text ~ /us$/) return text / 1000
      if (text ~ /ms$/) return text + 0
      if (text ~ /s$/) return text * 1000
      return text + 0
    }
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { p99 = ms($2) }
    /Socket errors:/ { gsub(",", ""); errors += $4 + $6 + $8 + $10 }
    /Non-2xx or 3xx responses:/ { errors += $5 }
    END { printf "%.0f %.2f %d\n", rps, p99, errors }
  ' "$scratch/wrk.out"
}

row() {
  local name=$1 goal=$2 site_figures=$3 nginx_figures=$4
  read -r site_rps site_p99 site_errors <<<"$site_figures"
  read -r nginx_rps nginx_p99 nginx_errors <<<"$nginx_figures"
  awk -v name="$name" -v goal="$goal" -v sr="$site_rps" -v sp="$site_p99" -v se="$site_errors" \
    -v nr="$nginx_rps" -v np="$nginx_p99" -v ne="$nginx_errors" 'BEGIN {
      ratio = nr > 0 ? sr / nr : 0
      met = ratio >= 0.5 && sp < 20 && se == 0 ? "yes" : "NO"
      verdict = goal == "" ? "" : sprintf("≥ 0.5× nginx, p99 < 20 ms, no errors: %s", met)
      printf "%-22s %9d %9d  %5.2f×  %7.2f %7.2f  %6d %6d  %s\n", name, sr, nr, ratio, sp, np, se, ne, verdict
    }'
}

echo "site-load: site $site_url, nginx $nginx_url, $connections connections, ${seconds} s each" >&2
# Site and nginx take turns, so that a change in the machine's load touches both alike.
site_documents="$(load "$site_url" "${documents[@]}")"
nginx_documents="$(load "$nginx_url" "${documents[@]}")"
site_version="$(load "$site_url" "$version_path")"
nginx_version="$(load "$nginx_url" "$version_path")"

echo "site-load (wrk, $connections connections for $seconds s; requests/s, p99 in ms)"
printf '%-22s %9s %9s  %6s  %7s %7s  %6s %6s  %s\n' target site nginx ratio 'p99' 'nginx' errors nginx goal
row "documents (${#documents[@]} pages)" goal "$site_documents" "$nginx_documents"
row "update check" '' "$site_version" "$nginx_version"
echo "ratio: site / nginx requests per second; documents: ${documents[*]}"
