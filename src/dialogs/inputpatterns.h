#pragma once

#include <QRegularExpression>

// Patterns the dialogs check typed values with. Each is built once, at static
// initialisation, and only ever matched afterwards.
namespace Dhcp {

// The start of a dotted number ("192.").
extern const QRegularExpression DottedNumberStartPattern;
// A contiguous netmask of prefix length 1 to 31.
extern const QRegularExpression NetmaskPattern;
// An IPv4 address with an optional "/prefix" of 0 to 32.
extern const QRegularExpression IpWithPrefixPattern;
// A host name with at least one dot.
extern const QRegularExpression HostNamePattern;

} // namespace Dhcp
