/*
 * Defines the constants that globals.h declares; the include is what gives them external linkage,
 * since a namespace-scope const is otherwise local to its own file.
 */
#include "globals.h"

namespace Dhcp {

const QString ConfigFile = QStringLiteral("/etc/dhcp/dhcpd.conf");
const QString ConfigDir = QStringLiteral("/etc/dhcp/");
const QString LeasesFile = QStringLiteral("/var/lib/dhcp/dhcpd.leases");
const QString LeasesDir = QStringLiteral("/var/lib/dhcp/");
const QString DefaultsFile = QStringLiteral("/etc/default/isc-dhcp-server");
const QString BindLocalConfig = QStringLiteral("/etc/bind/named.conf.local");
// Unlike ConfigDir and LeasesDir it has no trailing slash, so a file name needs a separator before
// it.
const QString BackupDir = QStringLiteral("/var/backups/orvo-admin-dhcp");

const QRegularExpression MacAddressPattern(
    QStringLiteral("\\b([0-9a-fA-F]{2}([:-]|$)){6}$|([0-9a-fA-F]{4}([.]|$)){3}\\b"));
// A label holds at most 1 + 61 + 1 = 63 characters and neither starts nor ends with a hyphen.
const QRegularExpression QuotedDomainPattern(
    QStringLiteral("^\"([a-zA-Z0-9]([a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?\\.)+[a-zA-Z]{2,6}\"$"));
const QRegularExpression IpAddressPattern(
    QStringLiteral("\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
                   "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b"));
const QRegularExpression DottedNumberStartPattern(QStringLiteral("\\b([0-9]{1,3}[\\.])"));
const QRegularExpression NetmaskPattern(
    QStringLiteral("\\b((128|192|224|240|248|252|254)\\.0\\.0\\.0)|(255\\.(((0|128|192|224|240|248|252|254)\\.0\\.0)|"
                   "(255\\.(((0|128|192|224|240|248|252|254)\\.0)|255\\.(0|128|192|224|240|248|252|254)))))\\b"));
const QRegularExpression IpWithPrefixPattern(
    QStringLiteral("\\b([0-9]{1,3}\\.){3}[0-9]{1,3}(\\/([0-9]|[1-2][0-9]|3[0-2]))?\\b"));
const QRegularExpression DottedQuadPattern(QStringLiteral("\\b([0-9]{1,3}[\\.]){3}[0-9]{1,3}\\b"));
// Unlike in DomainNamePattern, the last label may be one letter or contain digits and inner
// hyphens.
const QRegularExpression HostNamePattern(
    QStringLiteral("^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]*[a-zA-Z0-9])\\.)+([A-Za-z]|[A-Za-z][A-Za-z0-9\\-]*[A-Za-z0-9])$"));
const QRegularExpression DomainNamePattern(
    QStringLiteral("^([a-zA-Z0-9]([a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?\\.)+[a-zA-Z]{2,6}$"));

} // namespace Dhcp
