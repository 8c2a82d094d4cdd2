#!/bin/sh
# Writes the dhcpd6.leases fixtures with the real dhcpd -6 and dhclient -6 over a veth pair:
#   unshare --net --mount ./dhcpd6-leases.sh   (as root, in a scratch copy of this directory)
# inside unshare --net --mount: the server's namespace; the clients get one of their own
cd "$(dirname "$0")"
mkdir -p /run/netns && mount -t tmpfs tmpfs /run/netns
ip link set lo up
ip netns add cli
ip link add srv0 type veth peer name cli0
sysctl -qw net.ipv6.conf.all.disable_ipv6=0 net.ipv6.conf.default.accept_dad=0 net.ipv6.conf.srv0.accept_dad=0
ip link set cli0 netns cli
ip netns exec cli sysctl -qw net.ipv6.conf.all.disable_ipv6=0 net.ipv6.conf.default.accept_dad=0 net.ipv6.conf.cli0.accept_dad=0
ip link set srv0 up; ip netns exec cli ip link set lo up
ip -6 addr add 2001:db8:1::1/64 dev srv0 nodad
rm -f dhcpd6.leases*; touch dhcpd6.leases
server() { dhcpd -6 -f -d -cf dhcpd6.conf -lf dhcpd6.leases -pf $PWD/dhcpd6.pid srv0 >> dhcpd.log 2>&1 & D=$!; sleep 1; }
client() { # mac, name, extra options
  ip netns exec cli ip link set cli0 down
  ip netns exec cli ip link set cli0 address $1
  ip netns exec cli ip link set cli0 up
  sleep 1
  touch $2.leases
  ip netns exec cli timeout 20 dhclient -6 -1 -D LL $3 -cf /dev/null -sf /bin/true -lf $2.leases -pf $PWD/$2.pid cli0 > $2.log 2>&1
  kill $(cat $PWD/$2.pid)
}
: > dhcpd.log
server
client 02:00:5e:10:00:09 c09
client 02:00:5e:10:00:0a c0a
client 02:00:5e:10:00:0b c0b
client 02:00:5e:10:00:0b c0bt -T
client 02:00:5e:10:00:0c c0cp -P
client 02:00:5e:10:00:0d c0d
# the client lets its address go
ip netns exec cli timeout 20 dhclient -6 -r -D LL -cf /dev/null -sf /bin/true -lf c0d.leases -pf $PWD/c0d.pid cli0 > c0dr.log 2>&1
sleep 1
kill $D; wait $D
cp dhcpd6.leases dhcpd6.leases.appended
server
cp dhcpd6.leases dhcpd6.leases.rewritten
client 02:00:5e:10:00:0e c0e
client 02:00:5e:10:00:0c c0cp2 -P
sleep 1
kill $D; wait $D
