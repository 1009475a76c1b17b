# Debian bookworm's source packages (with its updates and security archives) through apt with a
# source list of our own under CACHE/apt, so the machine's apt configuration is neither needed nor
# changed. Sourced by scripts/build-wasm-libs.sh and scripts/build-phone-libs.sh, which set `cache`
# (an absolute folder) and `log` (their build log) and define `say` (a line to the terminal and to
# the log) first.
#
#   debian_sources_update              the mirror's current index into CACHE/apt
#   debian_version NAME RELEASE        the newest version the mirror has of NAME within RELEASE
#   debian_unpack NAME VERSION DEST    the source into DEST, its version and checksums logged
#
# Each library is pinned to its upstream release (a prefix of the version); the Debian revision is
# whichever the mirror has for it now (a point release replaces a revision and the mirror drops the
# old one, so a pinned revision would stop a clean build).

debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg
debian_apt_dir=$cache/apt
debian_apt_options=(
  -o "Dir::Etc::sourcelist=$debian_apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$debian_apt_dir/lists"
  -o "Dir::Cache=$debian_apt_dir/cache"
  -o "APT::Sandbox::User=root"
)

debian_sources_update() {
  mkdir -p "$debian_apt_dir/lists/partial" "$debian_apt_dir/cache/archives/partial" "$cache/downloads"
  cat >"$debian_apt_dir/sources.list" <<LIST
deb-src [signed-by=$debian_keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$debian_keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$debian_keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
  apt-get "${debian_apt_options[@]}" -q update >/dev/null
}

debian_version() {
  local name=$1 release=$2 best="" v
  while read -r v; do
    [[ $v == "$release"* ]] || continue
    if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done < <(apt-cache "${debian_apt_options[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p')
  echo "$best"
}

debian_unpack() {
  local name=$1 v=$2 dest=$3 file
  local dsc=$cache/downloads/${name}_${v#*:}.dsc
  if [[ ! -f $dsc ]]; then
    (cd "$cache/downloads" && apt-get "${debian_apt_options[@]}" -q source --download-only "$name=$v" >/dev/null)
  fi
  say "$name $v"
  # The .dsc names its files; their checksums go to the log beside the version.
  for file in "$dsc" $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc"); do
    [[ $file == /* ]] || file=$cache/downloads/$file
    say "  sha256 $(sha256sum "$file" | cut -d' ' -f1)  $(basename "$file")"
  done
  rm -rf "${dest:?}"
  # Checks the files against the .dsc (its inline signature cannot be checked without a keyring of
  # maintainers; apt has checked the .dsc against the archive's signed index).
  dpkg-source -x "$dsc" "$dest" >>"$log" 2>&1
}
