// Times the configuration document for large files of host reservations:
// reading into the model, showing it in a tree view as the main window does,
// and writing it back, also with the server's check a save makes first; each
// figure also as a ratio to `dhcpd -t` on the same file.
//
//   bench_config [hosts ...]      (default: 10000 20000)

#include "dhcpdcheckrunner.h"
#include "dhcpdconfigmodel.h"
#include "dhcpdconfigwarnings.h"
#include "dhcpdconfigstatement.h"
#include "hostsconfigfile.h"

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
        file.write(hostsConfigFile(hosts).toUtf8());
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

        // What a save does before it writes: the exact bytes, dhcpd's verdict
        // on them and the warnings; then the write itself.
        const QVector<InterfaceAddresses::Entry> interfaces = InterfaceAddresses::current();
        const auto check = [&] {
            QByteArray rendered;
            QString reason;
            QVector<const DhcpdConfigStatement *> owners;
            if (!model->render(&rendered, &reason, &owners))
                qFatal("render failed");
            DhcpdCheckReport verdict = DhcpdCheckRunner().checkBytes(rendered, copy);
            if (verdict.outcome() != DhcpdCheckReport::Accepted)
                qFatal("the check refused the file: %s", qPrintable(verdict.errorText() + verdict.reason()));
            verdict.addWarnings(DhcpdConfigWarnings(interfaces, {}).find(model->statement(QModelIndex())));
        };
        const double checked = timeIt([] {}, check);
        const double checkedSave = timeIt([] {}, [&] {
            check();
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
        line("check: render, dhcpd -t, warnings", checked);
        line("save with the check (< 0.3 s)", checkedSave);
        report << QString("%1  file size %2 bytes\n").arg(hosts, 5).arg(QFile(path).size());
        report.flush();
    }
    return 0;
}
