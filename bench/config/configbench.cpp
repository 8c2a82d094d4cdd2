// Times the configuration document for large files of host reservations,
// plain and with a comment on every statement, and for one 10 MB statement
// line: reading into the model, showing it in a tree view as the main window
// does, and writing it back, also with the server's check a save makes first;
// each figure also as a ratio to `dhcpd -t` on the same file.
//
//   bench_config [hosts ...]      (default: 10000 20000)
//   bench_config --generate HOSTS FILE   (writes the file of HOSTS hosts only)

#include "check/dhcpdcheckrunner.h"
#include "check/dhcpdconfigwarnings.h"
#include "config/confighistory.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One statement of `size` bytes on one line: a list of name servers, or a
// single quoted string.
QByteArray longLine(int size, bool quoted)
{
    QByteArray line = quoted ? "option domain-name \"" : "option domain-name-servers ";
    for (int i = 0; line.size() < size; ++i) {
        if (quoted)
            line += "a; {b} c" + QByteArray::number(i % 10);
        else
            line += "10." + QByteArray::number(i / 65536 % 256) + '.' + QByteArray::number(i / 256 % 256) + '.'
                + QByteArray::number(i % 256) + ", ";
    }
    line += quoted ? "\";\n" : "10.0.0.1;\n";
    return "authoritative;\n" + line;
}

// Every step for one file, each as a ratio to dhcpd -t on it.
void measure(const QString &label, const QString &path, const QString &copy, QTextStream &report)
{
    // The server takes minutes on some long lines: one run, at most a minute.
    QString verdict = "dhcpd -t -cf";
    QElapsedTimer serverTimer;
    serverTimer.start();
    QProcess probe;
    probe.start(dhcpd(), {"-t", "-q", "-cf", path});
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished(-1);
        verdict = "dhcpd -t -cf (over a minute)";
    } else if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        verdict = "dhcpd -t -cf (refuses it)";
    }
    double server = serverTimer.nsecsElapsed() / 1e9;
    if (server < 5)
        server = timeIt([] {},
                        [&] {
                            QProcess process;
                            process.start(dhcpd(), {"-t", "-q", "-cf", path});
                            process.waitForFinished(-1);
                        });
    const double bytes = timeIt([] {},
                                [&] {
                                    QFile in(path);
                                    in.open(QIODevice::ReadOnly);
                                    in.readAll();
                                });

    QScopedPointer<DhcpdConfigModel> model;
    const double read = timeIt(
        [&] {
            model.reset(new DhcpdConfigModel({"Topology", "Value"}));
        },
        [&] { model->read(path); });

    QScopedPointer<QTreeView> view;
    const double show = timeIt([&] { view.reset(new QTreeView); },
                               [&] {
                                   view->setModel(model.data());
                                   view->expandAll();
                                   view->header()->resizeSections(QHeaderView::ResizeToContents);
                                   view->resize(1000, 700);
                                   view->show();
                                   QApplication::processEvents();
                               });
    const double reload = timeIt([] {},
                                 [&] {
                                     model->reload(path);
                                     view->expandAll();
                                     view->header()->resizeSections(QHeaderView::ResizeToContents);
                                     QApplication::processEvents();
                                 });
    view.reset();

    // What every edit costs for its undo step: the text a save would write
    // (after one host less), and the step back to the text before.
    ConfigHistory history;
    QByteArray before;
    if (!model->render(&before, nullptr))
        qFatal("render failed");
    const double snapshot = timeIt([&] { history.reset(before); },
                                   [&] {
                                       QByteArray after;
                                       if (!model->render(&after, nullptr))
                                           qFatal("render failed");
                                       history.record(after.left(after.size() / 2) + after.mid(after.size() / 2 + 60));
                                   });

    const double write = timeIt([] {},
                                [&] {
                                    if (!model->write(copy))
                                        qFatal("write failed");
                                });

    // What a save does before it writes: the exact bytes, dhcpd's verdict
    // on them and the warnings; then the write itself. Only where the
    // server takes the file in a few seconds.
    double checked = -1;
    double checkedSave = -1;
    if (verdict == "dhcpd -t -cf" && server < 5) {
        const QVector<InterfaceAddresses::Entry> interfaces = InterfaceAddresses::current();
        QByteArray rendered;
        const auto check = [&] {
            QString reason;
            if (!model->render(&rendered, &reason))
                qFatal("render failed");
            // As the window does: the warnings are found while dhcpd reads the file.
            QVector<DhcpdCheckReport::Warning> warnings;
            DhcpdCheckReport report = DhcpdCheckRunner().checkBytes(rendered, copy, [&] {
                warnings = DhcpdConfigWarnings(interfaces, {}).find(model->statement(QModelIndex()));
            });
            if (report.outcome() != DhcpdCheckReport::Accepted)
                qFatal("the check refused the file: %s", qPrintable(report.errorText() + report.reason()));
            report.addWarnings(warnings);
        };
        checked = timeIt([] {}, check);
        checkedSave = timeIt([] {},
                             [&] {
                                 check();
                                 // As the window does: the checked bytes are written, not rendered again.
                                 if (!model->write(copy, rendered))
                                     qFatal("write failed");
                             });
    }

    auto line = [&](const char *step, double seconds) {
        report << QString("%1 %2 %3   %4\n")
                      .arg(label, -20)
                      .arg(QString::fromLatin1(step), -30)
                      .arg(seconds, 7, 'f', 4)
                      .arg(seconds / server, 7, 'f', 2);
    };
    line(qPrintable(verdict), server);
    line("read the file's bytes", bytes);
    line("read and parse into model", read);
    line("view: expandAll, resize, show", show);
    line("reload with the view", reload);
    line("serialize and write", write);
    line("undo snapshot (< 0.05 s)", snapshot);
    if (checked >= 0) {
        line("check: render, dhcpd -t, warnings", checked);
        line("save with the check (< 0.3 s)", checkedSave);
    }
    report << QString("%1 file size %2 bytes\n").arg(label, -20).arg(QFile(path).size());
    report.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The same file for the window benchmark, which starts the program on it.
    if (app.arguments().size() == 4 && app.arguments().at(1) == QLatin1String("--generate"))
        return writeFile(app.arguments().at(3), hostsConfigFile(app.arguments().at(2).toInt()).toUtf8()) ? 0 : 2;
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
    report << "file                 step                             seconds   x dhcpd -t\n";
    for (int hosts : sizes) {
        for (const bool commented : {false, true}) {
            const QString label = QString("%1 hosts%2").arg(hosts).arg(QLatin1String(commented ? ", comments" : ""));
            const QString path = dir.filePath(QString("dhcpd-%1-%2.conf").arg(hosts).arg(commented));
            if (!writeFile(path, hostsConfigFile(hosts, commented).toUtf8()))
                return 1;
            measure(label, path, dir.filePath("written.conf"), report);
        }
    }
    const QString words = dir.filePath("line-words.conf");
    const QString quoted = dir.filePath("line-quoted.conf");
    if (!writeFile(words, longLine(10 << 20, false)) || !writeFile(quoted, longLine(10 << 20, true)))
        return 1;
    measure("10 MB line of words", words, dir.filePath("written.conf"), report);
    measure("10 MB quoted string", quoted, dir.filePath("written.conf"), report);
    return 0;
}
