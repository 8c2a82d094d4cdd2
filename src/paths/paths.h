#pragma once

#include <QString>

// The fixed paths of the files the program administers.
namespace Dhcp {

inline const QString ConfigFile = QStringLiteral("/etc/dhcp/dhcpd.conf");
inline const QString Config6File = QStringLiteral("/etc/dhcp/dhcpd6.conf");
inline const QString ConfigDir = QStringLiteral("/etc/dhcp/");
inline const QString LeasesFile = QStringLiteral("/var/lib/dhcp/dhcpd.leases");
inline const QString Leases6File = QStringLiteral("/var/lib/dhcp/dhcpd6.leases");
inline const QString LeasesDir = QStringLiteral("/var/lib/dhcp/");
inline const QString DefaultsFile = QStringLiteral("/etc/default/isc-dhcp-server");
inline const QString BindLocalConfig = QStringLiteral("/etc/bind/named.conf.local");
inline const QString BackupDir = QStringLiteral("/var/backups/orvo-admin-dhcp");
// The only search path of root's programs: never the starting user's.
inline const QString SystemPath = QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin");

} // namespace Dhcp
