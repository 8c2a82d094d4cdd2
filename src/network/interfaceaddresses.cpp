#include "network/interfaceaddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

QVector<InterfaceAddresses::Entry> InterfaceAddresses::current()
{
    QVector<Entry> entries;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return entries;
    for (const struct ifaddrs *item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET || (item->ifa_flags & IFF_LOOPBACK))
            continue;
        Entry entry;
        entry.name = QString::fromLatin1(item->ifa_name);
        entry.address = ntohl(reinterpret_cast<const sockaddr_in *>(item->ifa_addr)->sin_addr.s_addr);
        if (item->ifa_netmask)
            entry.netmask = ntohl(reinterpret_cast<const sockaddr_in *>(item->ifa_netmask)->sin_addr.s_addr);
        entries.append(entry);
    }
    freeifaddrs(list);
    return entries;
}

QStringList InterfaceAddresses::ipv6Names()
{
    QStringList names;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    for (const struct ifaddrs *item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET6 || (item->ifa_flags & IFF_LOOPBACK))
            continue;
        const QString name = QString::fromLatin1(item->ifa_name);
        if (!names.contains(name))
            names.append(name);
    }
    freeifaddrs(list);
    return names;
}
