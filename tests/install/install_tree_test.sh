#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR (no root needed) and checks the installed tree:
# programs, units, system user, manual pages, manuals, translations, desktop entries, icons,
# completions; that the units verify; and that an installed program keeps its files in the
# user's configuration folder. Usage: install_tree_test.sh BUILD_DIR PREFIX
set -uo pipefail
build=$1
prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/root
root=$dest$prefix
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

if ! DESTDIR=$dest cmake --install "$build" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
etc=$prefix/etc
[ "$prefix" = /usr ] && etc=/etc
gui=0
[ -x "$build/bin/tillhub" ] && [ -x "$build/bin/tillprog" ] && gui=1
bridge=0
[ -x "$build/bin/tillhub-bridge" ] && bridge=1

expect_file() { [ -f "$1" ] || fail "missing ${1#"$dest"}"; }

programs=(tillhubd ecrsim tillprog-cli)
((gui)) && programs+=(tillhub tillprog)
((bridge)) && programs+=(tillhub-bridge)
for p in "${programs[@]}"; do
  [ -x "$root/bin/$p" ] || fail "missing program bin/$p"
done

# Units: the installed program, readiness and watchdog, the hardening.
units=$root/lib/systemd/system
for u in tillhubd.service tillhubd@.service; do
  f=$units/$u
  expect_file "$f"
  [ -f "$f" ] || continue
  grep -q "^ExecStart=$prefix/bin/tillhubd " "$f" || fail "$u: ExecStart does not name $prefix/bin/tillhubd"
  for line in Type=notify WatchdogSec= User=tillhub Group=dialout NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes; do
    grep -q "^$line" "$f" || fail "$u: no $line"
  done
done
expect_file "$root/lib/sysusers.d/tillhubd.conf"
grep -q '^u tillhub ' "$root/lib/sysusers.d/tillhubd.conf" 2>/dev/null || fail "sysusers: no user tillhub"
grep -q '^m tillhub dialout' "$root/lib/sysusers.d/tillhubd.conf" 2>/dev/null || fail "sysusers: tillhub not in dialout"
if ((bridge)); then
  f=$units/tillhub-bridge.service
  expect_file "$f"
  grep -q "^ExecStart=$prefix/bin/tillhub-bridge " "$f" 2>/dev/null || fail "tillhub-bridge.service: ExecStart does not name $prefix/bin/tillhub-bridge"
  grep -q '^u tillhub-bridge ' "$root/lib/sysusers.d/tillhub-bridge.conf" 2>/dev/null || fail "sysusers: no user tillhub-bridge"
fi

# Manual pages: compressed, rendered without warnings, each with its NAME line.
pages=(man8/tillhubd.8 man5/tillhubd.ini.5 man1/ecrsim.1 man1/tillprog-cli.1)
((gui)) && pages+=(man1/tillhub.1 man1/tillprog.1)
((bridge)) && pages+=(man8/tillhub-bridge.8)
for page in "${pages[@]}"; do
  f=$root/share/man/$page.gz
  expect_file "$f"
  [ -f "$f" ] || continue
  name=$(basename "$page" | sed 's/\.[0-9]$//')
  if ! out=$(MANWIDTH=80 man --warnings -l "$f" 2>"$work/man.err"); then
    fail "$page: man cannot render it"
  fi
  [ -s "$work/man.err" ] && fail "$page: $(cat "$work/man.err")"
  echo "$out" | grep -q "^ *$name  *- " || fail "$page: no NAME line for $name"
done

docs=(tillhubd/tillhubd.INI.example tillhubd/copyright tillhubd/changelog.gz tillprog/copyright tillprog/changelog.gz)
((gui)) && docs+=(tillhub/tillhub.html tillhub/tillhub_BGR.html tillprog/tillprog.html tillprog/tillprog_BGR.html tillhub/copyright tillhub/changelog.gz)
((bridge)) && docs+=(tillhub-bridge/tillhub-bridge.INI.example tillhub-bridge/tillhub-event.schema.json tillhub-bridge/copyright)
for d in "${docs[@]}"; do expect_file "$root/share/doc/$d"; done

if ((gui)); then
  expect_file "$root/share/tillhub/tillhub.BGR"
  expect_file "$root/share/tillhub/tillhub.ENU"
  for d in tillhub tillprog; do
    f=$root/share/applications/$d.desktop
    expect_file "$f"
    grep -q "^Exec=$d\$" "$f" 2>/dev/null || fail "$d.desktop: Exec is not $d"
    grep -q "^Icon=$d\$" "$f" 2>/dev/null || fail "$d.desktop: Icon is not $d"
    expect_file "$root/share/icons/hicolor/scalable/apps/$d.svg"
    # Each PNG is as large as the folder it lies in says.
    for size in 16 24 32 48 64 128 256; do
      png=$root/share/icons/hicolor/${size}x${size}/apps/$d.png
      expect_file "$png"
      [ -f "$png" ] || continue
      dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
      [ "$dims" = "${size}x${size}" ] || fail "$d.png in ${size}x${size} is $dims"
    done
  done
  auto=$dest$etc/xdg/autostart/tillhub.desktop
  expect_file "$auto"
  grep -q '^Exec=tillhub$' "$auto" 2>/dev/null || fail "autostart entry does not start tillhub"
fi

for c in tillhubd tillprog-cli; do
  f=$root/share/bash-completion/completions/$c
  expect_file "$f"
  [ -f "$f" ] && ! bash -n "$f" && fail "completion $c: syntax error"
done

# The units as systemd reads them, with the installed program and manual pages.
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir -p "$work/units"
  sed "s#$prefix/bin/tillhubd#$root/bin/tillhubd#" "$units/tillhubd.service" >"$work/units/tillhubd.service"
  sed "s#$prefix/bin/tillhubd#$root/bin/tillhubd#" "$units/tillhubd@.service" >"$work/units/tillhubd@ttyUSB0.service"
  verify=(./tillhubd.service ./tillhubd@ttyUSB0.service)
  if ((bridge)); then
    sed "s#$prefix/bin/tillhub-bridge#$root/bin/tillhub-bridge#" "$units/tillhub-bridge.service" >"$work/units/tillhub-bridge.service"
    verify+=(./tillhub-bridge.service)
  fi
  if ! (cd "$work/units" && MANPATH=$root/share/man systemd-analyze verify "${verify[@]}") >"$work/verify.log" 2>&1; then
    fail "systemd-analyze verify: $(cat "$work/verify.log")"
  elif [ -s "$work/verify.log" ]; then
    fail "systemd-analyze verify warns: $(cat "$work/verify.log")"
  fi
fi

# Installed, the server keeps its files in the user's configuration folder, not in bin/.
if out=$(HOME=$work/home XDG_CONFIG_HOME=$work/config "$root/bin/tillhubd" status 2>&1); then
  fail "tillhubd status found a running copy: $out"
fi
echo "$out" | grep -q "no copy is running on $work/config/tillhubd" ||
  fail "installed tillhubd does not use the configuration folder: $out"
[ -d "$work/config/tillhubd" ] || fail "installed tillhubd did not create its configuration folder"

if ((failed)); then
  echo "$failed check(s) failed"
  exit 1
fi
echo "install tree: every check passed"
