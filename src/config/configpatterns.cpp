/*
 * Defines the quoted domain name pattern, its last label two to six letters.
 */
#include "config/configpatterns.h"

namespace Dhcp {

const QRegularExpression QuotedDomainPattern(
    QStringLiteral("^\"([a-zA-Z0-9]([a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?\\.)+[a-zA-Z]{2,6}\"$"));

} // namespace Dhcp
