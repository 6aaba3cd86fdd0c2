#!/usr/bin/env bash
# Builds the Debian packages into build-pkg/: tillhubd (the headless server with ecrsim, the
# units, the system user and the manual pages; no Qt), tillhub (the tray program) and
# tillprog (the programming tool and tillprog-cli). A Release build with Debian's hardening
# flags under /usr, packed by CPack's DEB generator; dependencies come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The packaging tools themselves.
missing=()
for p in dpkg-dev fakeroot file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "package: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

out=build-pkg
build=$out/build
mkdir -p "$out"
rm -f "$out"/*.deb
# Debian's build flags: fortified, stack-protected, full RELRO.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/Makefile" ]; then generator=(-G Ninja); fi
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTILL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB -B "$PWD/../pkg-work" >/dev/null)
mv "$out"/pkg-work/*.deb "$out"/
rm -rf "$out/pkg-work"
for deb in "$out"/*.deb; do
  echo "$deb"
  dpkg-deb --field "$deb" Package Version Depends | sed 's/^/  /'
done
