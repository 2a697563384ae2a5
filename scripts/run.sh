#!/usr/bin/env bash
# Builds the client and runs it against the local stand-in for the publisher's
# web site, so its browser panes show pages without any network.
#
# With a reachable display ($DISPLAY) the client runs there until it ends.
# Without one it runs on a private virtual desktop for a few seconds, saves a
# screenshot to the path it prints, and ends it again.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh

# A fresh build directory gets a Release build; an existing one (for instance
# the one scripts/test.sh configured) is reused as it is, to avoid a rebuild.
if [[ -f build/CMakeCache.txt ]]; then
  cmake -S . -B build
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --target velmora-client -j "$(nproc)"
client="$repo/build/velmora-client"

have_display() {
  [[ -n "${DISPLAY:-}" ]] && timeout 10 xdpyinfo >/dev/null 2>&1
}

if ! have_display; then
  exec /usr/bin/python3 scripts/run_headless.py --client "$client" \
    --screenshot "$repo/build/run-screenshot.png"
fi

workdir=$(mktemp -d)
site_pid=
cleanup() {
  if [[ -n "$site_pid" ]]; then kill "$site_pid" 2>/dev/null || true; fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# The site ends by itself when this script ends; no idle limit while the
# client may still open its update page.
/usr/bin/python3 site/serve.py --port-file "$workdir/port" --idle-limit 0 &
site_pid=$!
for _ in $(seq 100); do
  [[ -s "$workdir/port" ]] && break
  sleep 0.1
done
port=$(cat "$workdir/port")
echo "run: stand-in site on 127.0.0.1:$port, client on display $DISPLAY"

export QTWEBENGINE_CHROMIUM_FLAGS="--proxy-server=http://127.0.0.1:$port"
if [[ $(id -u) -eq 0 ]]; then
  # The web engine's sandbox refuses to run as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

status=0
"$client" || status=$?
echo "run: the client ended with exit code $status"
exit "$status"
