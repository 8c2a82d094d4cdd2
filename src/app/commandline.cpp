#include "commandline.h"

#include <QFile>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        // Every option is recognised here; whatever is left is refused.
        return line.refuse(QStringLiteral("unexpected argument '%1'").arg(argument));
    }
    return line;
}

QStringList CommandLine::arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc && argv[i]; ++i)
        list.append(QFile::decodeName(argv[i]));
    return list;
}

QString CommandLine::usage()
{
    return QStringLiteral("Usage: orvo-admin-dhcp");
}

CommandLine &CommandLine::refuse(const QString &reason)
{
    act = Refuse;
    error = reason;
    return *this;
}
