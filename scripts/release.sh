#!/usr/bin/env bash
# Builds a Notewell release for this machine's architecture and lays it out as the website's
# release folder: OUT_DIR/<version>/ with the Debian package, the per-user bundle (the update
# archive) and a minisign signature beside each, plus pub_date.txt (and notes.md).
#
#   NOTEWELL_MINISIGN_SECRET_KEY=key.sec NOTEWELL_MINISIGN_PUBLIC_KEY=key.pub \
#     scripts/release.sh [--notes FILE] [--prebuilt BUILD_DIR] [--allow-dirty] OUT_DIR
#
# The public key is built into the updater as the one key it trusts. By default the program is
# built from scratch in build/package from a committed tree. --prebuilt packages the binary of
# an existing build folder instead (for the test suite: that binary keeps the key it was built
# with); --allow-dirty builds with uncommitted changes.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/release.sh [--notes FILE] [--prebuilt BUILD_DIR] [--allow-dirty] OUT_DIR" >&2
  exit 2
}
fail() {
  echo "release.sh: $*" >&2
  exit 1
}

notes="" prebuilt="" allow_dirty=false out_dir=""
while (($#)); do
  case $1 in
    --notes) notes=${2:?}; shift 2 ;;
    --prebuilt) prebuilt=${2:?}; shift 2 ;;
    --allow-dirty) allow_dirty=true; shift ;;
    -*) usage ;;
    *) [[ -z $out_dir ]] || usage; out_dir=$1; shift ;;
  esac
done
[[ -n $out_dir ]] || usage

secret_key=${NOTEWELL_MINISIGN_SECRET_KEY:-}
public_key=${NOTEWELL_MINISIGN_PUBLIC_KEY:-}
[[ -f $secret_key ]] || fail "NOTEWELL_MINISIGN_SECRET_KEY must name the minisign secret key file"
[[ -f $public_key ]] || fail "NOTEWELL_MINISIGN_PUBLIC_KEY must name the minisign public key file"
public_key=$(realpath "$public_key")
[[ -z $notes || -f $notes ]] || fail "no release notes at $notes"
for tool in cmake cpack minisign dpkg-shlibdeps fakeroot tar gzip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

version=$(tr -d '[:space:]' <VERSION)
arch=$(uname -m)
case $arch in
  x86_64) deb_arch=amd64 ;;
  aarch64) deb_arch=arm64 ;;
  *) fail "no release for the architecture $arch" ;;
esac
release_dir=$out_dir/$version
if [[ -d $release_dir ]] && [[ -n $(ls -A "$release_dir") ]]; then
  fail "$release_dir exists already: a published release is never overwritten"
fi

lock=/tmp/notewell-build.lock
if [[ -z $prebuilt ]]; then
  if ! $allow_dirty && [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    fail "the tree has uncommitted changes (--allow-dirty to build anyway)"
  fi
  build_dir=build/package
  echo "release.sh: building Notewell $version from scratch in $build_dir"
  flock "$lock" rm -rf "$build_dir"
  flock "$lock" cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOTEWELL_UPDATE_PUBLIC_KEY_FILE="$public_key" >/dev/null
  flock "$lock" cmake --build "$build_dir" --target notewell -j"${NOTEWELL_JOBS:-2}"
  grep -qF "$(sed -n 2p "$public_key")" "$build_dir/src/notewell" ||
    fail "the built app does not carry the update key"
else
  build_dir=${prebuilt%/}
  [[ -f $build_dir/CPackConfig.cmake && -x $build_dir/src/notewell ]] ||
    fail "$build_dir holds no configured and built app"
  built_key=$(sed -n 's/^NOTEWELL_UPDATE_PUBLIC_KEY_FILE:FILEPATH=//p' "$build_dir/CMakeCache.txt")
  if [[ $built_key != "$public_key" ]]; then
    echo "release.sh: note: $build_dir trusts the update key '${built_key:-none}', not $public_key"
  fi
fi
reported=$("$build_dir/src/notewell" --version)
[[ $reported == "Notewell $version" ]] || fail "the binary reports '$reported', VERSION says $version"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# The Debian package, from the install rules (cmake/packaging.cmake).
flock "$lock" cpack --config "$build_dir/CPackConfig.cmake" -B "$staging/cpack" >/dev/null ||
  fail "cpack failed (see $build_dir/_CPack_Packages or rerun cpack by hand)"
deb=$staging/cpack/notewell_${version}_${deb_arch}.deb
[[ -f $deb ]] || fail "cpack made no $(basename "$deb")"

# The bundle: the same install tree, laid out as the updater and the install step expect.
cmake --install "$build_dir" --prefix "$staging/installed" --strip >/dev/null
bundle=$staging/bundle/notewell-$version
mkdir -p "$bundle/share"
cp "$staging/installed/bin/notewell" "$bundle/notewell"
cp -R "$staging/installed/share/applications" "$staging/installed/share/icons" "$bundle/share/"
cp packaging/install "$bundle/install"
chmod 755 "$bundle/notewell" "$bundle/install"
printf '{"kind": "bundle", "version": "%s", "arch": "%s"}\n' "$version" "$arch" >"$bundle/bundle.json"
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
signed=$staging/signed
mkdir -p "$signed"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  -C "$staging/bundle" -cf - "notewell-$version" | gzip -9n >"$signed/notewell-$version-linux-$arch.tar.gz"

# The .deb under the installer name the website offers for Linux.
cp "$deb" "$signed/notewell-$version-linux.deb"

# Each file is signed under its published name: the trusted comment names it.
artefacts=()
for file in "$signed"/*; do
  artefacts+=("$(basename "$file")")
  minisign -S -s "$secret_key" -m "$file" -x "$file.minisig" >/dev/null ||
    fail "could not sign $(basename "$file")"
  minisign -V -q -p "$public_key" -m "$file" -x "$file.minisig" >/dev/null ||
    fail "the public key does not verify the signature of $(basename "$file")"
done

# Archives first and their signatures last: a release shows to updaters once both are there.
mkdir -p "$release_dir"
[[ -z $notes ]] || cp "$notes" "$release_dir/notes.md"
date -u +%Y-%m-%dT%H:%M:%SZ >"$release_dir/pub_date.txt"
for name in "${artefacts[@]}"; do cp "$signed/$name" "$release_dir/"; done
for name in "${artefacts[@]}"; do cp "$signed/$name.minisig" "$release_dir/"; done

echo "release.sh: Notewell $version in $release_dir:"
ls -l "$release_dir"
