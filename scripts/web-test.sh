#!/usr/bin/env bash
# Plays the browser build in Debian's chromium, headless: builds build/web
# (scripts/web.sh) unless --no-build, installs chromium and puppeteer-core
# (npm, into build/web-test), then runs tests/web/browser_test.mjs against
# the build's own server (tools/web_serve.py): what each kind of screen
# downloads at 10 Mbit/s, a second visit offline, then on a desktop screen and
# on a phone a first visit's practice flight, a run with its pauses, its
# crash and results panel, a reload that keeps the records. The screenshots
# land in build/web-test/out/. Any failed check fails the script.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD=1
[ "${1:-}" = "--no-build" ] && BUILD=0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
command -v chromium >/dev/null 2>&1 || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$BUILD" = 1 ] && "$ROOT/scripts/web.sh"
[ -f "$ROOT/build/web/index.html" ] || { echo "web-test.sh: no build/web; run scripts/web.sh" >&2; exit 1; }

TEST_DIR="$ROOT/build/web-test"
PUPPETEER=24.10.2 # runs on Debian's node; drives the system chromium, downloads no browser
mkdir -p "$TEST_DIR"
if [ "$(cat "$TEST_DIR/node_modules/puppeteer-core/package.json" 2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["version"])' 2>/dev/null)" != "$PUPPETEER" ]; then
  (cd "$TEST_DIR" && npm install --no-audit --no-fund --loglevel=error --no-save "puppeteer-core@$PUPPETEER")
fi
cp "$ROOT/tests/web/browser_test.mjs" "$TEST_DIR/"
# With a desktop build next to it, one scripted run is compared with the desktop's trace.
export CHROMIUM="${CHROMIUM:-$(command -v chromium)}"
export ZX_WEB_SERVE="$ROOT/tools/web_serve.py" # the build's own server, precompressed files and all
exec node "$TEST_DIR/browser_test.mjs" "$ROOT/build/web" "$TEST_DIR/out" "$ROOT/build/default/zephyrix"
