#!/bin/sh
# Installs the cubewell-server package with apt in a fresh Debian root, boots
# that root as a container under systemd (systemd-nspawn), starts the unit as
# an administrator would (systemctl enable --now), and asks the server for the
# day's pit from inside. Prints the unit's state, its journal lines and the
# answer. Needs root, debootstrap and systemd-container; takes minutes.
#
#   sh scripts/server_unit_check.sh bookworm|trixie PACKAGE.deb [DIR]
set -eu
suite=${1:?usage: server_unit_check.sh bookworm|trixie PACKAGE.deb [DIR]}
deb=$(readlink -f "${2:?the package}")
dir=${3:-/tmp/unit-check-$suite}
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null)
root=$dir/root
rm -rf --one-file-system "$root"
mkdir -p "$root"
debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus "$suite" "$root" "$mirror" \
    > "$dir/debootstrap.log" 2>&1 || { echo "debootstrap failed: $dir/debootstrap.log"; exit 2; }
cp "$deb" "$root/tmp/cubewell-server.deb"
chroot "$root" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/cubewell-server.deb' \
    > "$dir/apt.log" 2>&1 || { echo "apt could not install the package: $dir/apt.log"; exit 1; }
echo "installed: $(chroot "$root" dpkg-query -W cubewell-server)"
# What the container runs once it is up: the administrator's two commands,
# then a question to the server, then it powers off.
cat > "$root/usr/local/sbin/unit-check" <<'CHECK'
#!/bin/bash
{
  systemctl enable --now cubewell-server.service
  for i in $(seq 300); do
    if { exec 3<>/dev/tcp/127.0.0.1/8080; } 2>/dev/null; then
      printf 'GET /v1/daily HTTP/1.0\r\nHost: localhost\r\n\r\n' >&3
      echo "answer: $(tail -n 1 <&3)"
      break
    fi
    sleep 0.1
  done
  echo "state: $(systemctl is-active cubewell-server.service)"
  pid=$(systemctl show -p MainPID --value cubewell-server.service)
  echo "runs as: $(stat -c %U /proc/$pid) (uid $(stat -c %u /proc/$pid))"
  journalctl -u cubewell-server.service --no-pager -o cat | sed 's/^/journal: /'
} > /root/unit-check.txt 2>&1
systemctl poweroff
CHECK
chmod +x "$root/usr/local/sbin/unit-check"
cat > "$root/etc/systemd/system/unit-check.service" <<'UNIT'
[Unit]
After=multi-user.target
[Service]
Type=oneshot
ExecStart=/usr/local/sbin/unit-check
[Install]
WantedBy=multi-user.target
UNIT
chroot "$root" systemctl enable unit-check.service > /dev/null 2>&1
# Not registered with the host's machined: the host need not run systemd.
timeout 600 systemd-nspawn -q -D "$root" --register=no --keep-unit -b --console=pipe > "$dir/boot.log" 2>&1 || true
if [ ! -s "$root/root/unit-check.txt" ]; then
  echo "the container's check did not run: $dir/boot.log"
  exit 1
fi
cat "$root/root/unit-check.txt"
grep -q '^state: active$' "$root/root/unit-check.txt" && grep -q '^answer: {"date"' "$root/root/unit-check.txt"
