/*
 * Checks what readBindZones() makes of arbitrary bytes: the input goes through a file, and each
 * resulting word is searched for separators. The words are then added to an empty configuration,
 * which checkRewrite() saves, reads back and saves again.
 */
#include "fuzzchecks.h"

#include "config/dhcpdconfigmodel.h"
#include "dns/bindzones.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char(';')
        || c == QLatin1Char('{') || c == QLatin1Char('}');
}

} // namespace

namespace FuzzChecks {

QString checkBind9(const QByteArray &input)
{
    // One directory serves all inputs of the process; opening the file for writing truncates what
    // the previous input left.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("named.conf.local"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size() || !file.flush())
        return QStringLiteral("cannot write ") + path;
    file.close();

    const QStringList words = readBindZones(path);
    for (int i = 0; i < words.size(); ++i) {
        for (const QChar c : words.at(i)) {
            if (isSeparator(c))
                return QStringLiteral("separator in word %1 of the bind9 list: \"%2\"").arg(i).arg(words.at(i));
        }
    }

    // The zones and keys go below the top node of an empty configuration,
    // which the user then saves.
    DhcpdConfigModel model({QStringLiteral("Name"), QStringLiteral("Value")});
    followNoInclude(model);
    model.parse(QString());
    // Needs the parse() before it, which makes the top node even from empty text.
    model.addBind9(words, model.index(0, 0));
    return checkRewrite(model);
}

} // namespace FuzzChecks
