#!/usr/bin/env bash
# The release pipeline on a small scale: a throwaway minisign key, scripts/release.sh into a
# temporary folder, then checks of what it made. The .deb: its control fields, contents,
# desktop entry, (when installed) lintian, and its binary, run from /usr/bin, offering the
# download page of a newer release. The bundle: its layout, its install step into a
# temporary HOME, and the installed launcher starting the app. Every signature: minisign -V.
#
#   tests/release/run.sh [--prebuilt BUILD_DIR]
# With --prebuilt (the test suite passes build/release) the app is packaged from that build
# instead of a release build from scratch.
set -euo pipefail
cd "$(dirname "$0")/../.."

release_args=(--allow-dirty)
prebuilt=""
if [[ ${1:-} == --prebuilt ]]; then
  prebuilt=${2:?}
  release_args+=(--prebuilt "$prebuilt")
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@" >"$tmp/check.log" 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what" && sed 's/^/  /' "$tmp/check.log"
    failures=$((failures + 1))
  fi
}

version=$(tr -d '[:space:]' <VERSION)
arch=$(uname -m)
case $arch in x86_64) deb_arch=amd64 ;; aarch64) deb_arch=arm64 ;; esac

minisign -G -W -p "$tmp/key.pub" -s "$tmp/key.sec" >/dev/null
minisign -G -W -p "$tmp/other.pub" -s "$tmp/other.sec" >/dev/null
printf 'Small fixes.\n' >"$tmp/notes.md"
NOTEWELL_MINISIGN_SECRET_KEY=$tmp/key.sec NOTEWELL_MINISIGN_PUBLIC_KEY=$tmp/key.pub \
  scripts/release.sh --notes "$tmp/notes.md" "${release_args[@]}" "$tmp/out" >"$tmp/release.log" 2>&1 ||
  { cat "$tmp/release.log"; echo "release.sh failed"; exit 1; }

folder=$tmp/out/$version
deb=$folder/notewell-$version-linux.deb
tarball=$folder/notewell-$version-linux-$arch.tar.gz

# The release folder as the website reads it.
expected_files() {
  local name
  for name in "notewell-$version-linux-$arch.tar.gz" "notewell-$version-linux.deb" \
    notes.md pub_date.txt; do
    [[ -s $folder/$name ]] || { echo "missing $name"; return 1; }
  done
  grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$' "$folder/pub_date.txt"
}
check "the release folder holds every artefact, the notes and the date" expected_files

signatures() {
  local file count=0
  for file in "$folder"/*.deb "$folder"/*.tar.gz; do
    minisign -V -q -p "$tmp/key.pub" -m "$file" -x "$file.minisig" || return 1
    # The trusted comment names the file, so a signature cannot be moved to another one.
    grep -q "file:$(basename "$file")" "$file.minisig" || { echo "no file name in $file.minisig"; return 1; }
    if minisign -V -q -p "$tmp/other.pub" -m "$file" -x "$file.minisig" 2>/dev/null; then
      echo "another key verified $file"
      return 1
    fi
    count=$((count + 1))
  done
  ((count == 2))
}
check "every artefact carries a minisign signature of the release key" signatures

deb_control() {
  local info
  info=$(dpkg-deb --info "$deb")
  grep -q "^ Package: notewell$" <<<"$info" &&
    grep -q "^ Version: ${version//-/\~}$" <<<"$info" &&
    grep -q "^ Architecture: $deb_arch$" <<<"$info" &&
    grep -Eq "^ Depends: .*libwebkit2gtk-4\.1-0.*" <<<"$info" &&
    grep -Eq "^ Depends: .*libgtk-3-0.*" <<<"$info" &&
    grep -Eq "^ Depends: .*libsoup-3\.0-0.*" <<<"$info" && return 0
  echo "$info"
  return 1
}
check "the package's control fields and library dependencies" deb_control

deb_contents() {
  local contents path
  contents=$(dpkg-deb --contents "$deb")
  for path in ./usr/bin/notewell ./usr/share/applications/app.notewell.desktop \
    ./usr/share/icons/hicolor/64x64/apps/app.notewell.png \
    ./usr/share/icons/hicolor/256x256/apps/app.notewell.png \
    ./usr/share/doc/notewell/copyright ./usr/share/man/man1/notewell.1.gz; do
    grep -q " $path$" <<<"$contents" || { echo "no $path in the package"; return 1; }
  done
  ! grep -Eq " \./(etc|opt|home|usr/local)/" <<<"$contents"
}
check "the package installs the binary, desktop entry, icons and docs under /usr" deb_contents

dpkg-deb -x "$deb" "$tmp/deb-root"
desktop_entry() {
  local entry=$tmp/deb-root/usr/share/applications/app.notewell.desktop
  desktop-file-validate "$entry" &&
    [[ -z $(desktop-file-validate "$entry") ]] &&
    grep -qx "MimeType=x-scheme-handler/notewell;" "$entry" &&
    grep -qx "Exec=notewell %u" "$entry" &&
    ! grep -q "^NoDisplay=true" "$entry"
}
check "the package's desktop entry is valid, shown in menus and handles notewell:" desktop_entry
check "the packaged binary reports the version" \
  grep -qx "Notewell $version" <("$tmp/deb-root/usr/bin/notewell" --version)

if command -v lintian >/dev/null; then
  # No error-level finding (warnings are shown, not fatal).
  lintian_clean() {
    lintian "$deb" | tee "$tmp/lintian.log"
    if grep -q '^E:' "$tmp/lintian.log"; then return 1; fi
  }
  check "lintian finds no error" lintian_clean
else
  echo "skipped: lintian is not installed"
fi

# The packaged binary run from /usr/bin, as dpkg -i would leave it, without touching this
# machine's /usr: the extracted package is laid over /usr/bin in a private mount namespace.
# Offered a newer release, a package-managed copy must open the download page, not install.
site_program=${prebuilt:-build/release}/site/notewell-site
IFS=. read -r major minor _ <<<"${version%%-*}"
next_version=$major.$((minor + 1)).0
# ROOT_USR_BIN PROGRAM ARGS...: PROGRAM run with ROOT_USR_BIN laid over /usr/bin.
cat >"$tmp/as-installed" <<'SCRIPT'
#!/bin/sh
lower=$1
shift
exec unshare -r -m sh -c 'mount -t overlay overlay -o "lowerdir=$0:/usr/bin" /usr/bin && exec "$@"' \
  "$lower" "$@"
SCRIPT
chmod 755 "$tmp/as-installed"
offers_download_page() {
  local releases=$tmp/newer-releases deb_home=$tmp/deb-home log=$tmp/deb-dialogs.jsonl site_pid app_pid
  local url="" opened=$deb_home/opened.txt
  mkdir -p "$releases/$next_version" "$deb_home/.local/share/applications" "$deb_home/.config"
  cp "$tarball" "$releases/$next_version/notewell-$next_version-linux-$arch.tar.gz"
  minisign -S -s "$tmp/key.sec" -m "$releases/$next_version/notewell-$next_version-linux-$arch.tar.gz" >/dev/null
  printf 'Small fixes.\n' >"$releases/$next_version/notes.md"
  # A browser that writes down what it was asked to open.
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened" >"$deb_home/browser"
  chmod 755 "$deb_home/browser"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nNoDisplay=true\n' \
    "$deb_home/browser" >"$deb_home/.local/share/applications/test-browser.desktop"
  printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n' \
    >"$deb_home/.config/mimeapps.list"

  NOTEWELL_COOKIE_KEY=release-check-cookie-key-0123456789abcdef \
    "$site_program" --port 0 --releases "$releases" >"$tmp/site.out" 2>"$tmp/site.log" &
  site_pid=$!
  for _ in $(seq 100); do
    url=$(sed -n 's/^notewell-site listening on //p' "$tmp/site.out")
    [[ -n $url ]] && break
    sleep 0.1
  done
  [[ -n $url ]] || { echo "notewell-site did not start"; kill "$site_pid"; return 1; }

  env -i PATH="$PATH" HOME="$deb_home" PUBLIC_SITE_URL="$url" NOTEWELL_DIALOG_ANSWERS=yes \
    NOTEWELL_DIALOG_LOG="$log" setsid xvfb-run -a "$tmp/as-installed" "$tmp/deb-root/usr/bin" \
    /usr/bin/notewell --automation --profile "$deb_home/profile" >"$tmp/deb-app.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 600); do
    [[ -s $opened ]] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -- "-$app_pid" 2>/dev/null
  kill "$site_pid"
  wait "$app_pid" "$site_pid" 2>/dev/null
  grep -q "GET /version/linux/$version 200" "$tmp/site.log" || { cat "$tmp/site.log"; return 1; }
  [[ $(wc -l <"$log") == 1 ]] &&
    grep -q '"title":"A new version of Notewell is available! "' "$log" &&
    grep -q "This copy is managed by your package manager" "$log" &&
    grep -q '"answer":true' "$log" || { cat "$log" "$tmp/deb-app.log"; return 1; }
  [[ $(cat "$opened") == "$url/download/linux" ]] || { echo "opened: $(cat "$opened")"; return 1; }
  # Nothing was downloaded or installed under the user's data folder.
  [[ ! -e $deb_home/.local/share/notewell/bundle ]]
}
if ! command -v xvfb-run >/dev/null || [[ ! -x $site_program ]]; then
  echo "skipped: the package's update offer needs xvfb-run and $site_program"
elif ! "$tmp/as-installed" "$tmp/deb-root/usr/bin" true 2>/dev/null; then
  echo "skipped: the package's update offer needs a private mount namespace (unshare -r -m)"
else
  check "installed by the package, the app offers the download page instead of updating itself" \
    offers_download_page
fi

bundle_layout() {
  local listing
  listing=$(tar tzf "$tarball")
  # One top-level folder.
  [[ $(cut -d/ -f1 <<<"$listing" | sort -u) == "notewell-$version" ]] || return 1
  tar xzf "$tarball" -C "$tmp" &&
    [[ -x $tmp/notewell-$version/notewell && -x $tmp/notewell-$version/install ]] &&
    [[ $(cat "$tmp/notewell-$version/bundle.json") == "{\"kind\": \"bundle\", \"version\": \"$version\", \"arch\": \"$arch\"}" ]] &&
    [[ -f $tmp/notewell-$version/share/applications/app.notewell.desktop ]] &&
    [[ -f $tmp/notewell-$version/share/icons/hicolor/256x256/apps/app.notewell.png ]]
}
check "the bundle holds one notewell-$version folder with the agreed layout" bundle_layout

home=$tmp/home
mkdir -p "$home"
install_bundle() {
  # Twice: the second install replaces the first and keeps it as the backup.
  env -i PATH="$PATH" HOME="$home" sh "$tmp/notewell-$version/install" &&
    env -i PATH="$PATH" HOME="$home" sh "$tmp/notewell-$version/install"
}
check "the bundle's install step runs without root, twice" install_bundle
data=$home/.local/share
installed_bundle() {
  [[ -x $data/notewell/bundle/current/notewell && -f $data/notewell/bundle/current/bundle.json ]] &&
    [[ -d $data/notewell/bundle/backup ]] &&
    [[ -z $(find "$data/notewell/bundle" -maxdepth 1 -name 'staging-*') ]] &&
    [[ -f $data/icons/hicolor/64x64/apps/app.notewell.png ]] &&
    desktop-file-validate "$data/applications/app.notewell.desktop" &&
    grep -qx "Exec=\"$home/.local/bin/notewell\" %u" "$data/applications/app.notewell.desktop" &&
    { ! command -v xdg-mime >/dev/null ||
      [[ $(env -i PATH="$PATH" HOME="$home" xdg-mime query default x-scheme-handler/notewell) == app.notewell.desktop ]]; }
}
check "the install step puts the bundle, desktop entry and icons under the data folder" \
  installed_bundle
check "the installed launcher starts the app" \
  grep -qx "Notewell $version" <(env -i PATH="$PATH" HOME="$home" "$home/.local/bin/notewell" --version)

if command -v xvfb-run >/dev/null; then
  # A full start (until the page has loaded) must leave the installed desktop entry alone:
  # rewritten, it would point the notewell: scheme at this one binary and hide the app.
  entry=$data/applications/app.notewell.desktop
  cp "$entry" "$tmp/entry.before"
  starts_without_registering() {
    timeout 90 env -i PATH="$PATH" HOME="$home" xvfb-run -a "$home/.local/bin/notewell" \
      --screenshot "$tmp/started.png" >"$tmp/started.log" 2>&1 &&
      [[ -s $tmp/started.png ]] && cmp "$tmp/entry.before" "$entry"
  }
  check "the installed app starts and leaves its desktop entry as installed" \
    starts_without_registering
else
  echo "skipped: xvfb-run is not installed"
fi

custom_data_home() {
  env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$tmp/data home" \
    sh "$tmp/notewell-$version/install" >/dev/null &&
    [[ -x "$tmp/data home/notewell/bundle/current/notewell" ]] &&
    grep -q "exec \"$tmp/data home/notewell/bundle/current/notewell\"" "$home/.local/bin/notewell"
}
check "the install step honours XDG_DATA_HOME, spaces included" custom_data_home

refuses() {
  local expected=$1
  shift
  if env "$@" scripts/release.sh "${release_args[@]}" "$tmp/refused" >"$tmp/refused.log" 2>&1; then
    echo "release.sh succeeded"
    return 1
  fi
  grep -q "$expected" "$tmp/refused.log" || { cat "$tmp/refused.log"; return 1; }
  [[ ! -e $tmp/refused/$version ]] || { echo "it still wrote a release folder"; return 1; }
}
check "release.sh refuses a public key that is not the secret key's" \
  refuses "does not verify" NOTEWELL_MINISIGN_SECRET_KEY="$tmp/key.sec" \
  NOTEWELL_MINISIGN_PUBLIC_KEY="$tmp/other.pub"
check "release.sh refuses to run without a key" \
  refuses "NOTEWELL_MINISIGN_SECRET_KEY" NOTEWELL_MINISIGN_SECRET_KEY= \
  NOTEWELL_MINISIGN_PUBLIC_KEY="$tmp/key.pub"
overwrite_refused() {
  local before
  before=$(sha256sum "$deb")
  if NOTEWELL_MINISIGN_SECRET_KEY=$tmp/key.sec NOTEWELL_MINISIGN_PUBLIC_KEY=$tmp/key.pub \
    scripts/release.sh "${release_args[@]}" "$tmp/out" >"$tmp/again.log" 2>&1; then
    return 1
  fi
  grep -q "never overwritten" "$tmp/again.log" && [[ $(sha256sum "$deb") == "$before" ]]
}
check "release.sh never overwrites a published release" overwrite_refused

if ((failures)); then
  echo "tests/release: $failures check(s) failed"
  exit 1
fi
echo "tests/release: every check passed"
