// Peak memory of a very large lease file: run under /usr/bin/time -v (see
// measure.sh), it reads the file into the leases model the way the Leases tab
// does and, when asked, makes the text of every cell, as a view sorting or
// filtering all rows would.
//
//   bench_memory_leases --generate MEGABYTES ADDRESSES FILE
//   bench_memory_leases FILE [texts]

#include "leases/dhcpdleasesmodel.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Blocks as the server appends them: every address in turn, again and again,
// each block with a later time than the one before.
bool generate(qint64 megabytes, int addresses, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = megabytes * 1024 * 1024;
    file.write("# The format of this file is documented in the dhcpd.leases(5) manual page.\n"
               "authoring-byte-order little-endian;\n\n");
    qint64 start = 1797597718;
    for (qint64 block = 0; file.size() < size; ++block, start += 7) {
        const int host = int(block % addresses);
        const QByteArray address = "10." + QByteArray::number(host >> 16 & 0xff) + '.'
            + QByteArray::number(host >> 8 & 0xff) + '.' + QByteArray::number(host & 0xff);
        const QByteArray mac = "02:00:" + QByteArray::number(host >> 24 & 0xff, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(host >> 16 & 0xff, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(host >> 8 & 0xff, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(host & 0xff, 16).rightJustified(2, '0');
        const QByteArray text = "lease " + address + " {\n  starts epoch " + QByteArray::number(start)
            + ";\n  ends epoch " + QByteArray::number(start + 600) + ";\n  cltt epoch " + QByteArray::number(start)
            + ";\n  binding state active;\n  next binding state free;\n  rewind binding state free;\n"
              "  hardware ethernet "
            + mac + ";\n  uid \"\\001\\002\\000" + QByteArray::number(host) + "\";\n  client-hostname \"host-"
            + QByteArray::number(host) + "\";\n}\n";
        if (file.write(text) != text.size())
            return false;
    }
    return file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--generate"))
        return generate(arguments.at(2).toLongLong(), arguments.at(3).toInt(), arguments.at(4)) ? 0 : 1;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s --generate MEGABYTES ADDRESSES FILE | FILE [texts]\n", argv[0]);
        return 2;
    }

    DhcpdLeasesModel model;
    bool failed = false;
    QObject::connect(&model, &DhcpdLeasesModel::error, [&failed](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        failed = true;
    });
    model.read(arguments.at(1));
    if (arguments.contains(QLatin1String("texts"))) {
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                model.data(model.index(row, column));
        }
    }
    std::printf("%d rows\n", model.rowCount());
    return failed ? 1 : 0;
}
