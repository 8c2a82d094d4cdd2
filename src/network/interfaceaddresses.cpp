/*
 * Turns the list from getifaddrs into plain values, leaving out the loopback and entries without
 * an address. Both queries go through one template that owns the list and frees it after the last
 * callback, so callbacks copy what they need. When getifaddrs fails, the results are simply empty.
 */
#include "network/interfaceaddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// Hands `take` every address of `family` on an interface that is not the loopback.
template<typename Take> void forEachAddress(int family, Take take)
{
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (const struct ifaddrs *item = list; item; item = item->ifa_next) {
        if (item->ifa_addr && item->ifa_addr->sa_family == family && !(item->ifa_flags & IFF_LOOPBACK))
            take(item);
    }
    freeifaddrs(list);
}

} // namespace

QVector<InterfaceAddresses::Entry> InterfaceAddresses::current()
{
    QVector<Entry> entries;
    forEachAddress(AF_INET, [&entries](const struct ifaddrs *item) {
        Entry entry;
        entry.name = QString::fromLatin1(item->ifa_name);
        entry.address = ntohl(reinterpret_cast<const sockaddr_in *>(item->ifa_addr)->sin_addr.s_addr);
        if (item->ifa_netmask)
            entry.netmask = ntohl(reinterpret_cast<const sockaddr_in *>(item->ifa_netmask)->sin_addr.s_addr);
        entries.append(entry);
    });
    return entries;
}

QStringList InterfaceAddresses::ipv6Names()
{
    QStringList names;
    // An interface appears once per address, a link-local and a global one for instance, hence the
    // check for duplicates.
    forEachAddress(AF_INET6, [&names](const struct ifaddrs *item) {
        const QString name = QString::fromLatin1(item->ifa_name);
        if (!names.contains(name))
            names.append(name);
    });
    return names;
}
