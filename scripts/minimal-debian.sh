#!/usr/bin/env bash
# Runs .ci/run on a clean clone inside the smallest Debian 12 there is, to prove
# that scripts/deps.sh names every package the build, the tests and the program need.
#
# Usage (as root): scripts/minimal-debian.sh [REF]   (REF: a commit, default HEAD)
# The minbase root is built once with debootstrap and kept as a tarball in
# ZV_MINBASE_CACHE (default ~/.cache/zuvodevezi); every check unpacks a fresh copy.
# Prints the packages the run installed and the time it took; exits with .ci/run's status.
set -euo pipefail
ref="${1:-HEAD}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
cache="${ZV_MINBASE_CACHE:-$HOME/.cache/zuvodevezi}"
mirror="${ZV_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
tarball="$cache/bookworm-minbase.tar.gz"

if [ "$(id -u)" -ne 0 ]; then
  echo "minimal-debian.sh: needs root (debootstrap, chroot and mounts)" >&2
  exit 2
fi
commit="$(git -C "$repo" rev-parse --verify "$ref^{commit}")"
mkdir -p "$cache"

if [ ! -s "$tarball" ]; then
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  }
  build="$(mktemp -d "$cache/build.XXXXXX")"
  echo "Building a minimal Debian 12 root (debootstrap --variant=minbase bookworm)"
  debootstrap --variant=minbase bookworm "$build" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
    echo "debootstrap failed; see $cache/debootstrap.log" >&2
    rm -rf --one-file-system "$build"
    exit 1
  }
  # A planner's installed system also takes the point releases and security updates.
  cat >"$build/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
  rm -rf "$build"/var/cache/apt/archives/*.deb
  tar -C "$build" -czf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$build"
fi

root="$(mktemp -d "$cache/root.XXXXXX")"
cleanup() {
  umount -R -l "$root/proc" "$root/sys" "$root/dev" 2>/dev/null || true
  # Never remove through a mount that is still there (it could be the host's /dev).
  if ! grep -q " $root/" /proc/mounts; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

tar -C "$root" -xzf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
# Slaves: what the root mounts or unmounts never reaches the host.
for m in sys dev; do
  mount --rbind "/$m" "$root/$m"
  mount --make-rslave "$root/$m"
done

# The clean clone of the commit, as CI takes it.
git clone -q --no-hardlinks "$repo" "$root/root/zuvodevezi"
git -C "$root/root/zuvodevezi" checkout -q --detach "$commit"
chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$root/root/before.txt"

echo "Running .ci/run at ${commit:0:12} in a fresh minimal Debian 12 root ($root)"
start=$(date +%s)
status=0
chroot "$root" /usr/bin/env -i HOME=/root CI=true LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/zuvodevezi && bash .ci/run' || status=$?
end=$(date +%s)

chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$root/root/after.txt"
echo "Packages the run installed: $(comm -13 "$root/root/before.txt" "$root/root/after.txt" | wc -l)"
echo ".ci/run ended with status $status after $((end - start)) s"
exit "$status"
