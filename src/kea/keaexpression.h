#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

// Turns the expressions of dhcpd.conf (`if`, `match if`, `match`) into the
// expressions Kea 2.2 evaluates in a client class's "test". Kea compares
// bytes, as dhcpd does, so every option is read as ".hex" and every literal
// is written with the width dhcpd gives it.
class KeaExpression
{
    Q_DECLARE_TR_FUNCTIONS(KeaExpression)

public:
    // Where Kea finds a dhcpd option named in an expression ("arch",
    // "agent.circuit-id"): "option[93]", "option[175].option[1]",
    // "relay4[1]"; empty when it cannot.
    using OptionPath = std::function<QString(const QString &dhcpdName)>;

    explicit KeaExpression(OptionPath optionPath);

    // A boolean expression as a Kea test; empty, with reason(), when Kea
    // cannot express it.
    QString test(const QString &text);
    // A data expression (the value `match` compares subclass names with).
    QString data(const QString &text);
    // A dhcpd data literal ("text" or hex bytes such as 1:2:3) as a Kea
    // literal; empty when it is neither.
    static QString literal(const QString &text);
    // The bytes of such a literal; false when it is neither.
    static bool literalBytes(const QString &text, QByteArray *bytes);

    QString reason() const { return why; }
    // What Kea evaluates differently, though it takes the expression.
    const QStringList &warnings() const { return warningList; }

private:
    struct Token
    {
        enum Kind { End, Word, String, Punct } kind = End;
        QString text;
    };

    bool tokenize(const QString &text);
    const Token &peek() const;
    Token take();
    bool accept(const char *punct);
    bool expect(const char *punct);
    bool isWord(const char *word) const;
    bool fail(const QString &reason);

    QString parseOr();
    QString parseAnd();
    QString parseChain(const char *keyword, QString (KeaExpression::*operand)());
    QString parseNot();
    QString parseCondition();
    QString parseData();
    QString parseFunction(const QString &name);
    QString parseNumber();
    QString argument(bool isNumber, const char *after);
    QString finish(const QString &result);

    OptionPath optionPath;
    QVector<Token> tokens;
    int next = 0;
    QString why;
    QStringList warningList;
};
