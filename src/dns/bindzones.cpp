#include "dns/bindzones.h"

#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

bool isTerminator(QChar c)
{
    return c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || isTerminator(c);
}

// A statement ends at a terminator; `c` is that terminator.
void endStatement(QStringList &statement, QChar c, QStringList &result)
{
    while (statement.size() < 2)
        statement.append(QString());

    const bool dropped = statement.contains(QStringLiteral("type")) || statement.contains(QStringLiteral("file"))
        || statement.contains(QStringLiteral("allow-update"));
    if (dropped) {
        // The words inside the braces after allow-update are statements of their
        // own; that is how the zone's key reaches the list.
        if (c == QLatin1Char('}'))
            result.append(statement);
        statement.clear();
        return;
    }

    if (statement.contains(QStringLiteral("zone"))) {
        statement[1].remove(QLatin1Char('"'));
        statement[1].append(QLatin1Char('.'));
        if (c == QLatin1Char('{')) {
            statement.append(QStringLiteral("primary"));
            statement.append(QStringLiteral("127.0.0.1"));
        }
    }
    result.append(statement);
    statement.clear();
}

} // namespace

QStringList readBindZones(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? Dhcp::BindLocalConfig : fileName;

    // Opening a pipe or a device would block the window or never end.
    if (!QFileInfo(name).isFile())
        return {};

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream stream(&file);
    const QString text = stream.readAll();
    file.close();
    return parseBindConfig(text);
}

QStringList parseBindConfig(const QString &text)
{
    QStringList result;
    QStringList statement;
    int classWords = 0; // words of `statement` that are "IN", counted so that no word is looked at twice
    QString word;
    bool quoted = false;

    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);

        if (c == QLatin1Char('"')) {
            // Quotes only keep "/" from starting a comment; they stay in the word.
            quoted = !quoted;
            word.append(c);
            continue;
        }

        if (c == QLatin1Char('/') && !quoted) {
            const int lineEnd = text.indexOf(QLatin1Char('\n'), i);
            if (lineEnd < 0)
                break;
            i = lineEnd;
            c = QLatin1Char('\n');
        }

        if (!isSeparator(c)) {
            word.append(c);
            continue;
        }

        if (!word.isEmpty()) {
            statement.append(word);
            if (word == QLatin1String("IN"))
                ++classWords;
        }
        // The class word of a zone header ("zone "x" IN {") is not a name.
        if (statement.size() > 2 && classWords > 0) {
            if (statement.at(2) == QLatin1String("IN"))
                --classWords;
            statement.removeAt(2);
        }
        word.clear();

        if (isTerminator(c) && !statement.isEmpty()) {
            endStatement(statement, c, result);
            classWords = 0;
        }
    }
    return result;
}
