#pragma once

#include <QHostAddress>
#include <QRegularExpression>
#include <QString>

// What dhcpd.conf can hold where the user types a value: the checks the edit
// operations make and the patterns the dialogs type against, so that both
// refuse the same texts. And how a word the file holds is read.
//
// An address has one reader for each source of its words:
// - a word read from the file is read as dhcpd reads it, every number
//   decimal, leading zeros and all: "010.0.0.0" is ten, not eight (the
//   server accepts such a file, QHostAddress would read octal);
// - a value the user types is strict: no leading zeros, so that what the
//   program writes means the same to every reader.
class ConfigText
{
public:
    // Four decimal numbers 0 to 255 without leading zeros: "192.168.1" and
    // "10.0.0.010" are refused rather than read the way inet_aton reads them.
    static bool isIpv4Address(const QString &text);
    // The same check, giving the address with its first number highest;
    // `address` is left alone when the text is none.
    static bool parseIpv4Address(const QString &text, quint32 *address);
    // An address word of the file: four numbers of one to three decimal
    // digits, 0 to 255, leading zeros read as the server reads them. What
    // the server reads otherwise (four digits, "-0") is refused, never read
    // as another address.
    static bool readFileAddress(const QString &word, quint32 *address);
    // The number of leading ones of `netmask`; -1 when a one follows a zero.
    static int prefixLength(quint32 netmask);
    // The netmask of `prefixLength` leading ones (0 to 32).
    static quint32 netmask(int prefixLength);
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
    // An IPv6 address in any form the server reads: compressed ("2001:db8::1"),
    // full, or with an IPv4 address in its last 32 bits ("::ffff:192.0.2.1").
    // No zone ("%eth0"), no brackets. Words of the file and typed values are
    // read alike: the server hands the word to inet_pton as it is.
    static bool parseIpv6Address(const QString &text, Q_IPV6ADDR *address);
    static bool isIpv6Address(const QString &text) { return parseIpv6Address(text, nullptr); }
    // "ADDRESS/LENGTH", the length 0 to 128 in decimal without a leading
    // zero; `hostBitsClear` tells whether the address ends in zeros after it.
    static bool parseIpv6Prefix(const QString &text, Q_IPV6ADDR *address, int *length, bool *hostBitsClear = nullptr);
    // Whether the first `length` bits of `a` and `b` are the same.
    static bool samePrefix(const Q_IPV6ADDR &a, const Q_IPV6ADDR &b, int length);
    // A DUID as it is typed: hex bytes separated by colons ("0:1:0:1:2a:..."),
    // or one run of an even number of hex digits; at most 130 bytes. Gives
    // the colon form the server reads after `dhcp6.client-id`, or a null
    // string when `text` is none.
    static QString duidWord(const QString &text);
    // A number of seconds for a DHCPv6 time: 0 to 4294967295, decimal.
    static bool isUnsigned32(const QString &text);
    // A host name made of `text`: every run of other characters becomes "-",
    // and what cannot start a name or a part of it is dropped. Empty when
    // nothing usable is left.
    static QString cleanedHostName(const QString &text);

    static const QRegularExpression &ipv4AddressPattern();
    static const QRegularExpression &hostNamePattern();
    static const QRegularExpression &domainNamePattern();
    static constexpr int MaxDomainNameLength = 253;
};
