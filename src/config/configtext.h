#pragma once

#include <QRegularExpression>
#include <QString>

// What dhcpd.conf can hold where the user types a value: the checks the edit
// operations make and the patterns the dialogs type against, so that both
// refuse the same texts.
class ConfigText
{
public:
    // How the numbers of a dotted address may be spelled. Strict refuses
    // leading zeros, which some readers take for octal; LeadingZeros reads
    // "010" as ten, the way the server reads the octets of a value.
    enum class Octets { Strict, LeadingZeros };

    // Four decimal numbers 0 to 255 without leading zeros: "192.168.1" and
    // "10.0.0.010" are refused rather than read the way inet_aton reads them.
    static bool isIpv4Address(const QString &text);
    // The same check, giving the address with its first number highest;
    // `address` is left alone when the text is none.
    static bool parseIpv4Address(const QString &text, quint32 *address, Octets octets = Octets::Strict);
    // Dot-separated names of letters, digits, "-" and "_" (not leading), as
    // `host NAME {` holds them unquoted; a trailing dot is allowed.
    static bool isHostName(const QString &text);
    // A name for `option domain-name`: two or more dot-separated labels of
    // letters, digits and "-" (not first or last), 1 to 63 characters each,
    // the last not all digits, at most 253 in all.
    static bool isDomainName(const QString &text);
    // The same name between double quotes, as the option holds it.
    static bool isQuotedDomainName(const QString &text);
    // A host name, or a non-empty quoted text without quote marks or backslashes.
    static bool isSharedNetworkName(const QString &text);
    // Six colon-separated groups of one or two hex digits, the only form the
    // server reads after `hardware ethernet`.
    static bool isMacAddress(const QString &text);
    // The same check, giving the six octets with the first highest: "0:1A:2b:3:4:5"
    // and "00:1a:2b:03:04:05" are the same card. `mac` is left alone when the
    // text is none.
    static bool parseMacAddress(const QString &text, quint64 *mac);
    // A host name made of `text`: every run of other characters becomes "-",
    // and what cannot start a name or a part of it is dropped. Empty when
    // nothing usable is left.
    static QString cleanedHostName(const QString &text);

    static const QRegularExpression &ipv4AddressPattern();
    static const QRegularExpression &hostNamePattern();
    static const QRegularExpression &domainNamePattern();
    static constexpr int MaxDomainNameLength = 253;
};
