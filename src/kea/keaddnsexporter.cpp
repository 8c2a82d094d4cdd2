/*
 * Builds the kea-dhcp-ddns configuration from the statements passed in one block at a time.
 * addKey() and addZone() check each block, report through the note callback what they cannot
 * carry, and append the rest to JSON arrays that run() wraps into one document. Keys have to be
 * added before the zones that use them, because addZone() looks each key up among the names
 * accepted so far.
 */
#include "kea/keaddnsexporter.h"

#include "config/configtext.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keawords.h"

using namespace KeaWords;

namespace {

// Kea's names and dhcpd's: quotes off, the final dot a matter of spelling.
QString nameOf(const QString &word)
{
    // The quotes go first, so that a dot inside them is at the end when it is tested:
    // "example.org." with quotes becomes example.org. The root zone "." becomes empty, which
    // addZone() refuses.
    QString name = word;
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// dhcpd also takes the algorithm's long DNS name, which Kea refuses.
QString algorithmOf(const QString &word)
{
    const QString name = nameOf(word).toUpper();
    return name == QLatin1String("HMAC-MD5.SIG-ALG.REG.INT") ? QStringLiteral("HMAC-MD5") : name;
}

// Upper case, because algorithmOf() raises the word before it is compared here.
const char *const Algorithms[] = {"HMAC-MD5", "HMAC-SHA1", "HMAC-SHA224", "HMAC-SHA256", "HMAC-SHA384", "HMAC-SHA512"};

} // namespace

KeaDdnsExporter::KeaDdnsExporter(Note note)
    : note(std::move(note))
{
}

void KeaDdnsExporter::addKey(const DhcpdConfigDeclaration *key)
{
    // A missing word gives an empty string here and below, which the check after the loop refuses.
    const QString name = nameOf(wordsOf(key).value(1));
    QString algorithm;
    QString secret;
    for (const DhcpdConfigParam *param : key->params()) {
        if (param->isAlgorithm())
            algorithm = algorithmOf(wordsOf(param).value(1));
        else if (param->isSecret())
            secret = nameOf(wordsOf(param).value(1));
        else
            note(param, tr("a Kea TSIG key has only a name, an algorithm and a secret"));
    }
    const bool known = std::any_of(std::begin(Algorithms), std::end(Algorithms),
                                   [&algorithm](const char *a) { return algorithm == QLatin1String(a); });
    // Decoded only to test it: the secret is written out as the text it was. Without the abort
    // option, characters outside base64 would be skipped and a mistyped secret accepted.
    const auto decoded = QByteArray::fromBase64Encoding(secret.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (name.isEmpty() || !known || secret.isEmpty() || !decoded) {
        note(key, tr("Kea needs a name, one of its HMAC algorithms and a base64 secret"));
        return;
    }
    // Appended only once the key has passed, so that keyNames and keys name the same keys.
    keyNames.append(name);
    keys.append(QJsonObject{
        {QStringLiteral("name"), name}, {QStringLiteral("algorithm"), algorithm}, {QStringLiteral("secret"), secret}});
}

void KeaDdnsExporter::addZone(const DhcpdConfigDeclaration *zone)
{
    const QString name = nameOf(wordsOf(zone).value(1));
    QJsonArray servers;
    QString keyName;
    for (const DhcpdConfigParam *param : zone->params()) {
        const QStringList words = wordsOf(param);
        if (param->isPrimary() || is(words.value(0), "secondary")) {
            // Kea sends to each server of a domain in turn, as dhcpd tries its secondaries.
            for (const QString &item : param->valueItems()) {
                // A server given by name costs only itself; the zone is still carried if another
                // of its servers has an address.
                if (ConfigText::isIpv4Address(item))
                    servers.append(QJsonObject{{QStringLiteral("ip-address"), item}});
                else
                    note(param, tr("kea-dhcp-ddns needs the address of the DNS server, not the name \"%1\"").arg(item));
            }
        } else if (param->isKey()) {
            keyName = nameOf(words.value(1));
        } else {
            note(param, tr("a Kea DNS domain has only its servers and a key"));
        }
    }
    if (name.isEmpty() || servers.isEmpty()) {
        note(zone, tr("kea-dhcp-ddns needs a DNS server with an address for each domain"));
        return;
    }
    // nameOf() took off any final dot, so adding one here gives example.org. for either spelling.
    QJsonObject domain{{QStringLiteral("name"), QString(name + QLatin1Char('.'))},
                       {QStringLiteral("dns-servers"), servers}};
    if (!keyName.isEmpty()) {
        // The whole zone is dropped: written without its key, its updates would go out unsigned.
        if (!keyNames.contains(keyName)) {
            note(zone, tr("its key \"%1\" is not carried").arg(keyName));
            return;
        }
        domain.insert(QStringLiteral("key-name"), keyName);
    }
    // Tested on the name without its final dot: 2.0.192.in-addr.arpa goes to the reverse domains,
    // example.org to the forward ones.
    const bool isReverse = name.endsWith(QLatin1String(".in-addr.arpa"), Qt::CaseInsensitive);
    (isReverse ? reverse : forward).append(domain);
}

QJsonObject KeaDdnsExporter::run() const
{
    QJsonObject ddns{{QStringLiteral("ip-address"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("port"), 53001},
                     {QStringLiteral("tsig-keys"), keys},
                     {QStringLiteral("forward-ddns"), QJsonObject{{QStringLiteral("ddns-domains"), forward}}},
                     {QStringLiteral("reverse-ddns"), QJsonObject{{QStringLiteral("ddns-domains"), reverse}}}};
    return {{QStringLiteral("DhcpDdns"), ddns}};
}
