// Peak memory of a very large dhcpd.conf: run under /usr/bin/time -v (see
// measure.sh), it reads the file into the model the way the main window does
// and, when asked, shows it expanded in a tree view and writes it back.
//
//   bench_memory_config --generate MEGABYTES FILE
//   bench_memory_config FILE [show] [save OUTPUT]

#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"

#include <QApplication>
#include <QFile>
#include <QTreeView>
#include <QVector>

#include <cstdio>

namespace {

// Subnets of 5000 hosts, each host with its MAC address and fixed address.
bool generate(qint64 megabytes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = megabytes * 1024 * 1024;
    file.write("authoritative;\nddns-update-style none;\ndefault-lease-time 600;\nmax-lease-time 7200;\n");
    for (int host = 0; file.size() < size; ++host) {
        const int subnet = host / 5000;
        QByteArray text;
        if (host % 5000 == 0) {
            if (host > 0)
                text += "}\n";
            const QByteArray net = "10." + QByteArray::number(subnet / 256) + '.' + QByteArray::number(subnet % 256);
            text += "subnet " + net + ".0 netmask 255.255.255.0 {\n  range " + net + ".10 " + net
                + ".20;\n  option routers " + net + ".1;\n";
        }
        text += "  host h" + QByteArray::number(host)
            + " {\n    hardware ethernet 02:00:" + QByteArray::number(host >> 24 & 0xff, 16).rightJustified(2, '0')
            + ':' + QByteArray::number(host >> 16 & 0xff, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(host >> 8 & 0xff, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(host & 0xff, 16).rightJustified(2, '0') + ";\n    fixed-address 172."
            + QByteArray::number(16 + (host >> 16 & 0x0f)) + '.' + QByteArray::number(host >> 8 & 0xff) + '.'
            + QByteArray::number(host & 0xff) + ";\n  }\n";
        if (file.write(text) != text.size())
            return false;
    }
    return file.write("}\n") == 2 && file.flush();
}

int countNodes(const DhcpdConfigStatement *root)
{
    int count = 0;
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        ++count;
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--generate"))
        return generate(arguments.at(2).toLongLong(), arguments.at(3)) ? 0 : 1;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s --generate MEGABYTES FILE | FILE [show] [save OUTPUT]\n", argv[0]);
        return 2;
    }

    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    bool failed = false;
    QObject::connect(&model, &DhcpdConfigModel::error, [&failed](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        failed = true;
    });
    model.read(arguments.at(1));
    std::printf("%d nodes\n", countNodes(model.statement(QModelIndex())));

    QTreeView view;
    if (arguments.contains(QLatin1String("show"))) {
        view.setModel(&model);
        view.expandAll();
        view.show();
        QCoreApplication::processEvents();
    }
    const int save = arguments.indexOf(QLatin1String("save"));
    if (save > 0 && save + 1 < arguments.size())
        model.write(arguments.at(save + 1));
    return failed ? 1 : 0;
}
