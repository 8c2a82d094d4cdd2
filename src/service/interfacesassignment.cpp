#include "service/interfacesassignment.h"

#include <QRegularExpression>

static const QLatin1String Key("INTERFACESv4=");

static bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool InterfacesAssignment::parse(const QString &line, QStringList *names, int *valueStart, int *valueEnd)
{
    int i = 0;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    if (QStringView(line).mid(i).startsWith(QLatin1String("export")) && i + 6 < line.size() && isBlank(line.at(i + 6))) {
        i += 6;
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
    }
    if (!QStringView(line).mid(i).startsWith(Key))
        return false;
    const int start = i + Key.size();

    // One shell word: quoted and unquoted pieces up to a blank or ";".
    QString word;
    int end = start;
    while (end < line.size() && !isBlank(line.at(end)) && line.at(end) != QLatin1Char(';')) {
        const QChar c = line.at(end);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int close = line.indexOf(c, end + 1);
            if (close < 0) // unterminated: the rest of the line
                close = line.size();
            word += line.mid(end + 1, close - end - 1);
            end = qMin(close + 1, int(line.size()));
        } else {
            word += c;
            ++end;
        }
    }
    if (names)
        *names = word.split(QRegularExpression(QStringLiteral("[ \\t\\n]+")), Qt::SkipEmptyParts);
    if (valueStart)
        *valueStart = start;
    if (valueEnd)
        *valueEnd = end;
    return true;
}

QString InterfacesAssignment::rewrite(const QString &line, const QStringList &names)
{
    int start = 0;
    int end = 0;
    if (!parse(line, nullptr, &start, &end))
        return InterfacesAssignment::line(names);
    return line.left(start) + value(names) + line.mid(end);
}

QString InterfacesAssignment::line(const QStringList &names)
{
    return Key + value(names);
}

QString InterfacesAssignment::value(const QStringList &names)
{
    return QLatin1Char('"') + names.join(QLatin1Char(' ')) + QLatin1Char('"');
}

bool InterfacesAssignment::isWritableName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._:@-]+$"));
    return allowed.match(name).hasMatch();
}

QString InterfacesAssignment::printable(const QString &name)
{
    QString shown;
    for (const QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            shown += c;
        else
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return shown;
}
