#pragma once

#include <QRegularExpression>
#include <QString>

// Program-wide constants: the fixed paths of the files the program administers
// and the validation patterns shared by the models and dialogs. Each pattern is
// built once, at static initialisation, and only ever matched afterwards.
namespace Dhcp {

extern const QString ConfigFile;       // /etc/dhcp/dhcpd.conf
extern const QString ConfigDir;        // /etc/dhcp/
extern const QString LeasesFile;       // /var/lib/dhcp/dhcpd.leases
extern const QString LeasesDir;        // /var/lib/dhcp/
extern const QString DefaultsFile;     // /etc/default/isc-dhcp-server
extern const QString BindLocalConfig;  // /etc/bind/named.conf.local
extern const QString BackupDir;        // /var/backups/orvo-admin-dhcp

// Six colon- or dash-separated byte pairs, or three dot-separated groups of four hex digits.
extern const QRegularExpression MacAddressPattern;
// A domain name in double quotes, as stored in `option domain-name`.
extern const QRegularExpression QuotedDomainPattern;
// A dotted IPv4 address with every octet 0 to 255.
extern const QRegularExpression IpAddressPattern;
// The start of a dotted number ("192.").
extern const QRegularExpression DottedNumberStartPattern;
// A contiguous netmask of prefix length 1 to 31.
extern const QRegularExpression NetmaskPattern;
// An IPv4 address with an optional "/prefix" of 0 to 32.
extern const QRegularExpression IpWithPrefixPattern;
// Four dot-separated groups of one to three digits.
extern const QRegularExpression DottedQuadPattern;
// A host name with at least one dot.
extern const QRegularExpression HostNamePattern;
// A bare domain name.
extern const QRegularExpression DomainNamePattern;

} // namespace Dhcp
