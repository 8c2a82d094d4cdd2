// Times the configuration document for large files of host reservations:
// reading into the model, showing it in a tree view as the main window does,
// and writing it back; each figure also as a ratio to `dhcpd -t` on the same file.
//
//   bench_config [hosts ...]      (default: 10000 20000)

#include "dhcpdconfigmodel.h"
#include "dhcpdconfigstatement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

const int Runs = 5;
const int HostsPerSubnet = 5000;

// N hosts with a MAC and a fixed address, spread over /16 subnets that each
// hold a range and the usual options.
QString generate(int hosts)
{
    QString text;
    QTextStream out(&text);
    out << "authoritative;\nddns-update-style none;\ndefault-lease-time 600;\nmax-lease-time 7200;\n"
           "option domain-name \"bench.example.org\";\n";
    const int subnets = (hosts + HostsPerSubnet - 1) / HostsPerSubnet;
    for (int s = 0; s < subnets; ++s) {
        out << "subnet 10." << s << ".0.0 netmask 255.255.0.0 {\n"
            << "  range 10." << s << ".250.1 10." << s << ".250.200;\n"
            << "  option routers 10." << s << ".255.254;\n"
            << "  option domain-name-servers 10." << s << ".255.253, 10." << s << ".255.252;\n"
            << "  option broadcast-address 10." << s << ".255.255;\n";
        for (int j = 0; j < HostsPerSubnet && s * HostsPerSubnet + j < hosts; ++j) {
            const int i = s * HostsPerSubnet + j;
            out << "  host h" << i << " {\n"
                << QString("    hardware ethernet 02:00:%1:%2:%3:%4;\n")
                       .arg(s, 2, 16, QChar('0'))
                       .arg(j >> 8, 2, 16, QChar('0'))
                       .arg(j & 0xff, 2, 16, QChar('0'))
                       .arg(i % 256, 2, 16, QChar('0'))
                << "    fixed-address 10." << s << '.' << j / 250 << '.' << j % 250 + 1 << ";\n"
                << "  }\n";
        }
        out << "}\n";
    }
    out.flush();
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeIt(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> seconds;
    for (int run = 0; run < Runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    return median(seconds);
}

QString dhcpd()
{
    return QStandardPaths::findExecutable("dhcpd", {"/usr/sbin", "/sbin"});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (const QString &arg : app.arguments().mid(1))
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {10000, 20000};
    if (dhcpd().isEmpty()) {
        qCritical("dhcpd (isc-dhcp-server) is needed as the yardstick");
        return 1;
    }

    QTemporaryDir dir;
    QTextStream report(stdout);
    report << "hosts  step                             seconds   x dhcpd -t\n";
    for (int hosts : sizes) {
        const QString path = dir.filePath(QString("dhcpd-%1.conf").arg(hosts));
        const QString copy = dir.filePath(QString("written-%1.conf").arg(hosts));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(generate(hosts).toUtf8());
        file.close();

        const double server = timeIt([] {}, [&] {
            QProcess process;
            process.start(dhcpd(), {"-t", "-q", "-cf", path});
            process.waitForFinished(-1);
            if (process.exitCode() != 0)
                qFatal("dhcpd refuses the generated file");
        });
        const double bytes = timeIt([] {}, [&] {
            QFile in(path);
            in.open(QIODevice::ReadOnly);
            in.readAll();
        });

        QScopedPointer<DhcpdConfigModel> model;
        const double read = timeIt([&] { model.reset(new DhcpdConfigModel({"Topology", "Value"})); },
                                   [&] { model->read(path); });

        QScopedPointer<QTreeView> view;
        const double show = timeIt([&] { view.reset(new QTreeView); }, [&] {
            view->setModel(model.data());
            view->expandAll();
            view->header()->resizeSections(QHeaderView::ResizeToContents);
            view->resize(1000, 700);
            view->show();
            QApplication::processEvents();
        });
        const double reload = timeIt([] {}, [&] {
            model->reload(path);
            view->expandAll();
            view->header()->resizeSections(QHeaderView::ResizeToContents);
            QApplication::processEvents();
        });
        view.reset();

        const double write = timeIt([] {}, [&] {
            if (!model->write(copy))
                qFatal("write failed");
        });

        auto line = [&](const char *step, double seconds) {
            report << QString("%1  %2 %3   %4\n")
                          .arg(hosts, 5)
                          .arg(QString::fromLatin1(step), -30)
                          .arg(seconds, 7, 'f', 4)
                          .arg(seconds / server, 7, 'f', 2);
        };
        line("dhcpd -t -cf", server);
        line("read the file's bytes", bytes);
        line("read and parse into model", read);
        line("view: expandAll, resize, show", show);
        line("reload with the view", reload);
        line("serialize and write", write);
        report << QString("%1  file size %2 bytes\n").arg(hosts, 5).arg(QFile(path).size());
        report.flush();
    }
    return 0;
}
