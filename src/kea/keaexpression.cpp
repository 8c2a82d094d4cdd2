/*
 * Translates dhcpd expressions into Kea's expression language with a recursive descent parser that
 * writes its result while it reads. test() and data() first cut the text into tokens, then descend
 * from the parse function that fits, and finish() refuses tokens left over. The empty string means
 * failure at each level and travels up to the caller, while fail() keeps the reason. So no parse
 * function may return an empty string for something it did translate. The static literal functions
 * use none of this state and can be called on their own.
 */
#include "kea/keaexpression.h"

#include <QRegularExpression>

namespace {

// One or two digits make a byte, so the bare word 10 is the single byte 0x10, not the number ten.
const QRegularExpression HexBytes(QStringLiteral("^[0-9A-Fa-f]{1,2}(:[0-9A-Fa-f]{1,2})*$"));
// Nine digits at most keep toInt() from overflowing: 999999999 still fits in a 32-bit int.
const QRegularExpression Decimal(QStringLiteral("^[0-9]{1,9}$"));

// The bytes of a quoted dhcpd string, its escapes read as dhcpd reads them.
bool stringBytes(const QString &quoted, QByteArray *bytes)
{
    // The length test refuses a lone quote, which both starts and ends with one.
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
        return false;
    const QString inner = quoted.mid(1, quoted.size() - 2);
    // After a false return the contents of *bytes mean nothing: they may be untouched, or hold
    // what was read before the character that failed.
    bytes->clear();
    for (int i = 0; i < inner.size(); ++i) {
        const ushort c = inner.at(i).unicode();
        // A character above 0xff fits in no single byte, so the whole text is refused rather than
        // cut.
        if (c > 0xff)
            return false;
        // A backslash with nothing after it stands for itself.
        if (c != '\\' || i + 1 >= inner.size()) {
            bytes->append(char(c));
            continue;
        }
        const QChar e = inner.at(++i);
        if (e == QLatin1Char('t'))
            bytes->append('\t');
        else if (e == QLatin1Char('n'))
            bytes->append('\n');
        else if (e == QLatin1Char('r'))
            bytes->append('\r');
        else if (e == QLatin1Char('b'))
            bytes->append('\b');
        else if (e == QLatin1Char('x') && i + 2 < inner.size()) {
            // For \x41 the index stands on the x, so the two digits after it give 0x41. Skipping
            // two leaves it on the last digit, and the loop steps past that.
            bytes->append(char(inner.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else if (e >= QLatin1Char('0') && e <= QLatin1Char('7') && i + 2 < inner.size()) {
            // Here the index stands on the first digit: \101 reads 101 as octal, the byte 65. The
            // bounds test asks for three digits, so a shorter run is taken as a plain escaped
            // character.
            bytes->append(char(inner.mid(i, 3).toInt(nullptr, 8)));
            i += 2;
        } else
            bytes->append(char(e.unicode()));
    }
    return true;
}

bool plainKeaString(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Kea's string literal ends at a quote and knows no escapes.
        if (uchar(c) < 0x20 || uchar(c) > 0x7e || c == '\'' || c == '\\')
            return false;
    }
    return true;
}

QString hexLiteral(const QByteArray &bytes)
{
    // No bytes become '' because callers take an empty string as failure. Each byte gets two
    // digits, so 1:2:3 becomes 0x010203.
    return bytes.isEmpty() ? QStringLiteral("''") : QLatin1String("0x") + QString::fromLatin1(bytes.toHex());
}

// packet(OFFSET, LENGTH) of the fixed header fields Kea can read.
struct PacketField
{
    // Counted in bytes from the start of the DHCP header. Both numbers must match: packet(24, 4)
    // becomes pkt4.giaddr, while packet(24, 2) is refused.
    int offset;
    int length;
    const char *kea;
};
// Kea gives htype and hlen as four-byte integers, so substring() keeps only the last byte. Without
// it a comparison with a one-byte literal such as 0x01 could not match.
const PacketField PacketFields[] = {
    {1, 1, "substring(pkt4.htype, -1, 1)"},
    {2, 1, "substring(pkt4.hlen, -1, 1)"},
    {4, 4, "pkt4.transid"},
    {12, 4, "pkt4.ciaddr"},
    {16, 4, "pkt4.yiaddr"},
    {20, 4, "pkt4.siaddr"},
    {24, 4, "pkt4.giaddr"},
};

// dhcpd functions Kea 2.2 has nothing for.
const char *const Unexpressible[] = {
    "leased-address", "lease-time", "config-option", "client-state",  "host-decl-name", "encode-int",  "extract-int",
    "reverse",        "lcase",      "ucase",         "gethostname",   "v6relay",        "null",        "encapsulate",
    "static",         "defined",    "ddns-fwd-name", "ddns-rev-name", "filename",       "server-name", "option-space"};

} // namespace

KeaExpression::KeaExpression(OptionPath optionPath)
    : optionPath(std::move(optionPath))
{
}

// Quoted text is tried first. stringBytes() refuses anything without quotes, so 1:2:3 goes on to
// the hex form, which clears whatever the first try left behind.
bool KeaExpression::literalBytes(const QString &text, QByteArray *bytes)
{
    if (stringBytes(text, bytes))
        return true;
    if (!HexBytes.match(text).hasMatch())
        return false;
    bytes->clear();
    for (const QString &part : text.split(QLatin1Char(':')))
        bytes->append(char(part.toInt(nullptr, 16)));
    return true;
}

QString KeaExpression::literal(const QString &text)
{
    QByteArray bytes;
    if (!literalBytes(text, &bytes))
        return QString();
    // Only quoted text may become a Kea string: "abc" gives 'abc', but 61:62:63 gives 0x616263.
    // Text that Kea's quotes cannot hold goes out as hex too, so "it's" becomes 0x69742773.
    if (text.startsWith(QLatin1Char('"')) && plainKeaString(bytes))
        return QLatin1Char('\'') + QString::fromLatin1(bytes) + QLatin1Char('\'');
    return hexLiteral(bytes);
}

QString KeaExpression::test(const QString &text)
{
    if (!tokenize(text))
        return QString();
    return finish(parseOr());
}

QString KeaExpression::data(const QString &text)
{
    if (!tokenize(text))
        return QString();
    return finish(parseData());
}

QString KeaExpression::finish(const QString &result)
{
    if (result.isEmpty())
        return QString();
    // A parse function stops at the first token it cannot use. In `known known` the first word is
    // translated and the second remains, and returning the result then would silently drop part of
    // the condition.
    if (peek().kind != Token::End) {
        fail(tr("\"%1\" is not understood here").arg(peek().text));
        return QString();
    }
    return result;
}

bool KeaExpression::tokenize(const QString &text)
{
    // Everything from the previous expression is reset here, so one object can translate many.
    // reason() and warnings() speak of the last one only.
    tokens.clear();
    next = 0;
    why.clear();
    warningList.clear();
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            int end = i + 1;
            // A backslash takes the next character with it, so \" does not close the text. The
            // jump of two can pass the end of the input, which the test below also catches.
            while (end < text.size() && text.at(end) != QLatin1Char('"'))
                end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
            if (end >= text.size())
                return fail(tr("a quoted text is not closed"));
            // The quotes stay in the token because literal() tells text from hex bytes by them.
            tokens.append({Token::String, text.mid(i, end + 1 - i)});
            i = end + 1;
        } else if (QStringLiteral("(),=").contains(c)) {
            tokens.append({Token::Punct, QString(c)});
            ++i;
        } else if ((c == QLatin1Char('!') || c == QLatin1Char('~')) && i + 1 < text.size()
                   && (text.at(i + 1) == QLatin1Char('=') || text.at(i + 1) == QLatin1Char('~'))) {
            // Operators Kea lacks are read whole too, so ~= reaches parseCondition() and gets a
            // reason of its own there.
            tokens.append({Token::Punct, text.mid(i, 2)});
            i += 2;
        } else {
            int end = i;
            // Colons, dots and hyphens do not end a word, so 1:2:3 and agent.circuit-id each stay
            // one token.
            while (end < text.size() && !text.at(end).isSpace() && !QStringLiteral("(),=!~\"").contains(text.at(end)))
                ++end;
            // A lone ! or ~ ends up here without moving forward. Without this return the loop
            // would never leave it.
            if (end == i)
                return fail(tr("\"%1\" is not understood here").arg(c));
            tokens.append({Token::Word, text.mid(i, end - i)});
            i = end;
        }
    }
    return true;
}

const KeaExpression::Token &KeaExpression::peek() const
{
    // Past the last token there is always an End token to look at, so the parse functions need no
    // bounds checks.
    static const Token end;
    return next < tokens.size() ? tokens.at(next) : end;
}

KeaExpression::Token KeaExpression::take()
{
    // Copied because the position moves on. At the end, take() keeps returning End and the
    // position stays.
    const Token token = peek();
    if (next < tokens.size())
        ++next;
    return token;
}

bool KeaExpression::accept(const char *punct)
{
    // On a mismatch nothing is consumed and no reason is recorded, so callers can use this to
    // probe. expect() is the variant for punctuation that must be there.
    if (peek().kind != Token::Punct || peek().text != QLatin1String(punct))
        return false;
    ++next;
    return true;
}

bool KeaExpression::expect(const char *punct)
{
    if (accept(punct))
        return true;
    return fail(tr("\"%1\" expected").arg(QLatin1String(punct)));
}

bool KeaExpression::isWord(const char *word) const
{
    return peek().kind == Token::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool KeaExpression::fail(const QString &reason)
{
    // The first reason wins, as it comes from the innermost place that failed; callers that give
    // up afterwards cannot replace it. The result is always false, so a caller can fail and return
    // in one statement.
    if (why.isEmpty())
        why = reason;
    return false;
}

QString KeaExpression::parseOr()
{
    // The levels follow precedence: `or` binds loosest, then `and`, then `not`, then a single
    // condition.
    return parseChain("or", &KeaExpression::parseAnd);
}

QString KeaExpression::parseAnd()
{
    return parseChain("and", &KeaExpression::parseNot);
}

// Operands joined by `keyword`, each in parentheses: Kea's precedence need
// not be dhcpd's.
QString KeaExpression::parseChain(const char *keyword, QString (KeaExpression::*operand)())
{
    // Chains group to the left: `a and b and c` first gives (a) and (b), then ((a) and (b)) and
    // (c). A single operand comes back without added parentheses.
    QString left = (this->*operand)();
    while (!left.isEmpty() && isWord(keyword)) {
        take();
        const QString right = (this->*operand)();
        if (right.isEmpty())
            return QString();
        left = QLatin1Char('(') + left + QLatin1String(") ") + QLatin1String(keyword) + QLatin1String(" (") + right
            + QLatin1Char(')');
    }
    return left;
}

QString KeaExpression::parseNot()
{
    if (!isWord("not"))
        return parseCondition();
    take();
    // Calling itself lets `not not known` work. The operand is a whole condition, so `not` covers
    // the comparison after it but stops before an `and`.
    const QString inner = parseNot();
    return inner.isEmpty() ? QString() : QLatin1String("not (") + inner + QLatin1Char(')');
}

QString KeaExpression::parseCondition()
{
    // A parenthesis may open a condition, as in `(known or exists x)`, or a value, as in `("a") =
    // "a"`. Only reading on tells which, so the condition is tried first and parseData() gets the
    // same tokens if that fails.
    if (accept("(")) {
        // A condition in parentheses, or a value to compare.
        const int start = next;
        const QString inner = parseOr();
        if (!inner.isEmpty() && accept(")"))
            return inner;
        // `start` is the token after the parenthesis, so one less is the parenthesis itself. The
        // reason must go as well, or fail() would keep it in place of the one the second try
        // finds.
        next = start - 1;
        why.clear();
    }
    if (isWord("exists")) {
        take();
        const Token name = take();
        // The callback gets the name in lower case. An empty answer fails the expression.
        const QString path = name.kind == Token::Word ? optionPath(name.text.toLower()) : QString();
        if (path.isEmpty()) {
            fail(tr("Kea does not know the option \"%1\"").arg(name.text));
            return QString();
        }
        return path + QLatin1String(".exists");
    }
    if (isWord("known")) {
        take();
        // Kea puts clients with a host reservation into its built-in class KNOWN.
        return QStringLiteral("member('KNOWN')");
    }
    const QString left = parseData();
    if (left.isEmpty())
        return QString();
    const Token op = take();
    // A value alone is no condition here; a comparison has to follow it.
    if (op.kind != Token::Punct || (op.text != QLatin1String("=") && op.text != QLatin1String("!="))) {
        if (op.text == QLatin1String("~=") || op.text == QLatin1String("~~"))
            fail(tr("Kea 2.2 has no regular expressions"));
        else
            fail(tr("a comparison expected"));
        return QString();
    }
    const QString right = parseData();
    if (right.isEmpty())
        return QString();
    const QString equal = left + QLatin1String(" == ") + right;
    // Inequality is written as a negated equality: `a != b` becomes not (a == b).
    return op.text == QLatin1String("=") ? equal : QLatin1String("not (") + equal + QLatin1Char(')');
}

// Reads one value. Words are tried in a fixed order: `option` and `hardware`, then any word
// followed by a parenthesis as a function, then the names Kea has nothing for, and last a hex
// literal.
QString KeaExpression::parseData()
{
    const Token token = take();
    if (token.kind == Token::String) {
        const QString kea = literal(token.text);
        if (kea.isEmpty())
            fail(tr("the text %1 cannot be read").arg(token.text));
        return kea;
    }
    if (token.kind == Token::Punct && token.text == QLatin1String("(")) {
        const QString inner = parseData();
        return !inner.isEmpty() && expect(")") ? inner : QString();
    }
    if (token.kind != Token::Word) {
        fail(token.kind == Token::End ? tr("the expression ends too early")
                                      : tr("\"%1\" is not understood here").arg(token.text));
        return QString();
    }
    const QString word = token.text.toLower();
    if (word == QLatin1String("option")) {
        const Token name = take();
        const QString path = name.kind == Token::Word ? optionPath(name.text.toLower()) : QString();
        if (path.isEmpty()) {
            fail(tr("Kea does not know the option \"%1\"").arg(name.text));
            return QString();
        }
        return path + QLatin1String(".hex");
    }
    // dhcpd's `hardware` is the type byte followed by the address, so the two are joined to keep
    // literals that begin with 1: comparable.
    if (word == QLatin1String("hardware"))
        return QStringLiteral("concat(substring(pkt4.htype, -1, 1), pkt4.mac)");
    if (peek().kind == Token::Punct && peek().text == QLatin1String("("))
        return parseFunction(word);
    for (const char *name : Unexpressible) {
        if (word == QLatin1String(name)) {
            fail(tr("Kea cannot evaluate \"%1\" in a class test").arg(token.text));
            return QString();
        }
    }
    const QString kea = literal(token.text);
    if (kea.isEmpty())
        fail(tr("\"%1\" is not understood here").arg(token.text));
    return kea;
}

QString KeaExpression::parseNumber()
{
    const Token token = take();
    // Going through a number drops leading zeros, so 016 becomes 16. parseFunction() relies on
    // that when it compares numbers as text.
    if (token.kind == Token::Word && Decimal.match(token.text).hasMatch())
        return QString::number(token.text.toInt());
    fail(tr("a number expected, not \"%1\"").arg(token.text));
    return QString();
}

// One argument of a function and the "," or ")" after it; empty when
// either is missing.
QString KeaExpression::argument(bool isNumber, const char *after)
{
    const QString value = isNumber ? parseNumber() : parseData();
    return !value.isEmpty() && expect(after) ? value : QString();
}

QString KeaExpression::parseFunction(const QString &name)
{
    // parseData() comes here only after seeing the parenthesis, so the result needs no check.
    expect("(");
    if (name == QLatin1String("suffix")) {
        const QString value = argument(false, ",");
        // Once an argument fails, the ones after it are not read and stay empty, so testing the
        // last one covers them all. The other functions below do the same.
        const QString length = value.isEmpty() ? QString() : argument(true, ")");
        if (length.isEmpty())
            return QString();
        // A negative start counts from the end: suffix(x, 4) becomes substring(x, -4, all).
        return QLatin1String("substring(") + value + QLatin1String(", -") + length + QLatin1String(", all)");
    }
    if (name == QLatin1String("substring")) {
        const QString value = argument(false, ",");
        const QString first = value.isEmpty() ? QString() : argument(true, ",");
        const QString length = first.isEmpty() ? QString() : argument(true, ")");
        if (length.isEmpty())
            return QString();
        return QLatin1String("substring(") + value + QLatin1String(", ") + first + QLatin1String(", ") + length
            + QLatin1Char(')');
    }
    if (name == QLatin1String("concat") || name == QLatin1String("pick-first-value")) {
        QStringList values;
        do {
            const QString value = parseData();
            if (value.isEmpty())
                return QString();
            values.append(value);
        } while (accept(","));
        if (!expect(")"))
            return QString();
        // Kea's concat and ifelse are nested from the last value outwards: concat(a, b, c) becomes
        // concat(a, concat(b, c)), and pick-first-value(a, b) becomes ifelse(a == '', b, a). A
        // single value is returned as it is.
        QString result = values.takeLast();
        while (!values.isEmpty()) {
            const QString value = values.takeLast();
            // dhcpd's first value that is there; Kea reads a missing option as ''.
            if (name == QLatin1String("concat"))
                result = QLatin1String("concat(") + value + QLatin1String(", ") + result + QLatin1Char(')');
            else
                result = QLatin1String("ifelse(") + value + QLatin1String(" == '', ") + result + QLatin1String(", ")
                    + value + QLatin1Char(')');
        }
        return result;
    }
    if (name == QLatin1String("packet")) {
        const QString offset = argument(true, ",");
        const QString length = offset.isEmpty() ? QString() : argument(true, ")");
        if (length.isEmpty())
            return QString();
        for (const PacketField &field : PacketFields) {
            if (field.offset == offset.toInt() && field.length == length.toInt())
                return QLatin1String(field.kea);
        }
        fail(tr("Kea reads only the header fields of a packet, not packet(%1, %2)").arg(offset, length));
        return QString();
    }
    if (name == QLatin1String("binary-to-ascii")) {
        const QString base = argument(true, ",");
        const QString width = base.isEmpty() ? QString() : argument(true, ",");
        const QString separator = width.isEmpty() ? QString() : argument(false, ",");
        const QString value = separator.isEmpty() ? QString() : argument(false, ")");
        if (value.isEmpty())
            return QString();
        // Only binary-to-ascii(16, 8, separator, value) has a counterpart, hexstring(value,
        // separator), which takes the two in the other order.
        if (base != QLatin1String("16") || width != QLatin1String("8")) {
            fail(tr("Kea writes bytes as text only in hexadecimal"));
            return QString();
        }
        // The expression is still carried, but a comparison with text may come out differently:
        // the byte 0x0a is "a" in dhcpd and "0a" in Kea.
        warningList.append(tr("Kea writes each byte with two digits where dhcpd drops a leading zero"));
        return QLatin1String("hexstring(") + value + QLatin1String(", ") + separator + QLatin1Char(')');
    }
    fail(tr("Kea cannot evaluate \"%1\" in a class test").arg(name));
    return QString();
}
