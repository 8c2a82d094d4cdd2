/*
 * Defines the shared regular expressions for addresses, netmasks and host names.
 */
#include "dialogs/inputpatterns.h"

namespace Dhcp {

const QRegularExpression DottedNumberStartPattern(QStringLiteral("\\b([0-9]{1,3}[\\.])"));
const QRegularExpression NetmaskPattern(
    QStringLiteral("\\b((128|192|224|240|248|252|254)\\.0\\.0\\.0)|(255\\.(((0|128|192|224|240|248|252|254)\\.0\\.0)|"
                   "(255\\.(((0|128|192|224|240|248|252|254)\\.0)|255\\.(0|128|192|224|240|248|252|254)))))\\b"));
const QRegularExpression
    IpWithPrefixPattern(QStringLiteral("\\b([0-9]{1,3}\\.){3}[0-9]{1,3}(\\/([0-9]|[1-2][0-9]|3[0-2]))?\\b"));
const QRegularExpression HostNamePattern(QStringLiteral(
    "^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]*[a-zA-Z0-9])\\.)+([A-Za-z]|[A-Za-z][A-Za-z0-9\\-]*[A-Za-z0-9])$"));

} // namespace Dhcp
