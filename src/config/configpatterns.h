#pragma once

#include <QRegularExpression>

// Patterns the document's edit operations and exporters match values with.
// Each is built once, at static initialisation, and only ever matched afterwards.
namespace Dhcp {

// A domain name in double quotes, as stored in `option domain-name`.
extern const QRegularExpression QuotedDomainPattern;

} // namespace Dhcp
