# Sourced by the fetch scripts. `fetch NAME VERSION SHA256 FOLDER` packs one npm
# package (no scripts, no dependency resolution), checks the tarball's SHA-256 and
# unpacks it in $deps/FOLDER; a folder already complete is kept.

deps="${VESK_DEPS:-/var/cache/vesk-deps}"
mkdir -p "$deps"

fetch() { # name version sha256 folder
  local name=$1 version=$2 sum=$3 dest="$deps/$4"
  [ -f "$dest/.complete" ] && return 0
  local tmp; tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  (cd "$tmp" && npm pack --silent --ignore-scripts "$name@$version" >/dev/null)
  local tarball; tarball=$(ls "$tmp"/*.tgz)
  echo "$sum  $tarball" | sha256sum --check --quiet
  rm -rf "$dest"; mkdir -p "$dest"
  tar -xzf "$tarball" -C "$dest" --strip-components=1
  touch "$dest/.complete"
}
