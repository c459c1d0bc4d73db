# playwright_install TOP: installs playwright-core into TOP/tests/web/node_modules exactly as the lock
# file (tests/web/package-lock.json) pins it, when it is missing or the lock file is newer than what
# npm installed (sourced, not run). playwright-core brings no browser of its own: the tests drive
# Debian's chromium.
playwright_install() {
  local web=$1/tests/web
  if [ ! -d "$web/node_modules/playwright-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
