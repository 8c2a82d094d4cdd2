// Peak memory of reading a large dhcpd.conf, as a whole process.
//
//   bench_memory_config [RUNS]                 generated 2, 10 and 50 MB files against an
//                                              empty one, RUNS starts of each in turns
//   bench_memory_config --generate MEGABYTES FILE
//   bench_memory_config FILE [show] [save OUTPUT]
//
// A start reads the file into the model the way the main window does and,
// with "show", shows it expanded in a tree view (and with "save" writes it
// back). The peak is the child's maximum resident set size (wait4), the
// reference the same program reading an empty file in the same run.

#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVector>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray hex2(int value)
{
    return QByteArray::number(value & 0xff, 16).rightJustified(2, '0');
}

// Subnets of 1000 hosts as an office keeps them: a comment over each subnet,
// its options and a range; a host with its MAC and fixed address, every
// fourth with a comment line above, every eighth with a comment after its
// header, every fifth with its host name.
bool generate(qint64 megabytes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = megabytes * 1024 * 1024;
    file.write("# dhcpd.conf of the main site, generated from the inventory\n"
               "authoritative;\nddns-update-style none;\ndefault-lease-time 3600;\nmax-lease-time 86400;\n"
               "option domain-name \"example.org\";\noption domain-name-servers 10.0.0.53, 10.0.1.53;\n\n");
    for (int host = 0; file.size() < size; ++host) {
        const int subnet = host / 1000;
        const QByteArray prefix = "10." + QByteArray::number(subnet / 64) + '.';
        const int third = subnet % 64 * 4;
        const QByteArray net = prefix + QByteArray::number(third);
        QByteArray text;
        if (host % 1000 == 0) {
            if (host > 0)
                text += "}\n\n";
            text += "# Building " + QByteArray::number(subnet / 16) + ", floor " + QByteArray::number(subnet % 16)
                + "\nsubnet " + net + ".0 netmask 255.255.252.0 {\n  option routers " + net
                + ".1;\n  option broadcast-address " + prefix + QByteArray::number(third + 3) + ".255;\n  range "
                + prefix + QByteArray::number(third + 3) + ".252 " + prefix + QByteArray::number(third + 3) + ".254;\n";
        }
        const QByteArray name = (host % 3 == 0 ? "ws-" : host % 3 == 1 ? "nb-" : "prn-") + QByteArray::number(host);
        if (host % 4 == 0)
            text += "  # " + name + ", room " + QByteArray::number(host % 500) + ", ticket "
                + QByteArray::number(40000 + host) + '\n';
        text += "  host " + name + (host % 8 == 3 ? " { # on loan\n" : " {\n")
            + "    hardware ethernet 3c:52:" + hex2(host >> 24) + ':' + hex2(host >> 16) + ':' + hex2(host >> 8) + ':'
            + hex2(host) + ";\n    fixed-address " + prefix + QByteArray::number(third + host % 1000 / 250) + '.'
            + QByteArray::number(host % 250 + 2) + ";\n";
        if (host % 5 == 0)
            text += "    option host-name \"" + name + "\";\n";
        text += "  }\n";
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

int readFile(const QStringList &arguments)
{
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

// Maximum resident set size of one run of `program`, in KiB; -1 when it failed.
long peakOf(const QByteArrayList &program)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        QVector<char *> argv;
        for (const QByteArray &argument : program)
            argv.append(const_cast<char *>(argument.constData()));
        argv.append(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr)
            _exit(127);
        execv(argv.first(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

struct Figure
{
    double median;
    double least;
    double most;
};

Figure figureOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    const double median = n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
    return {median, values.first(), values.last()};
}

int compare(int runs, const QByteArray &self)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QVector<int> sizes{0, 2, 10, 50};
    QVector<QByteArray> files;
    for (int megabytes : sizes) {
        const QString path = dir.filePath(QStringLiteral("dhcpd-%1.conf").arg(megabytes));
        if (megabytes == 0 ? !QFile(path).open(QIODevice::WriteOnly) : !generate(megabytes, path))
            return 1;
        files.append(QFile::encodeName(path));
    }
    const QByteArray dhcpd = "/usr/sbin/dhcpd";
    const bool withServer = QFile::exists(QString::fromLatin1(dhcpd));
    std::printf("peak resident memory above the same program reading an empty file, %d starts each, in turns;\n"
                "median (smallest-largest), KiB = 1024 bytes, MB = 1048576 bytes\n\n",
                runs);
    for (const char *mode : {"read", "show"}) {
        // [size][run]: KiB; the empty file's runs are the reference.
        QVector<QVector<double>> peaks(sizes.size());
        QVector<QVector<double>> server(sizes.size());
        for (int run = 0; run < runs; ++run) {
            for (int i = 0; i < sizes.size(); ++i) {
                QByteArrayList program{self, files.at(i)};
                if (qstrcmp(mode, "show") == 0)
                    program.append("show");
                const long peak = peakOf(program);
                if (peak < 0)
                    return 1;
                peaks[i].append(double(peak));
                if (withServer && qstrcmp(mode, "read") == 0 && sizes.at(i) > 0)
                    server[i].append(double(peakOf({dhcpd, "-t", "-q", "-cf", files.at(i)})));
            }
        }
        const Figure empty = figureOf(peaks.at(0));
        std::printf("%s: the empty file %.1f MB (%.1f-%.1f)\n",
                    qstrcmp(mode, "read") == 0 ? "read into the model" : "read, shown expanded in a tree view",
                    empty.median / 1024, empty.least / 1024, empty.most / 1024);
        for (int i = 1; i < sizes.size(); ++i) {
            const double bytes = double(QFile(QFile::decodeName(files.at(i))).size());
            QVector<double> above;
            QVector<double> ratios;
            for (int run = 0; run < runs; ++run) {
                above.append((peaks.at(i).at(run) - peaks.at(0).at(run)) / 1024);
                ratios.append((peaks.at(i).at(run) - peaks.at(0).at(run)) * 1024 / bytes);
            }
            const Figure mb = figureOf(above);
            const Figure ratio = figureOf(ratios);
            std::printf("  %5.1f MB file: %7.1f MB above (%.1f-%.1f) = %5.2f x the file (%.2f-%.2f)", bytes / 1048576,
                        mb.median, mb.least, mb.most, ratio.median, ratio.least, ratio.most);
            if (!server.at(i).isEmpty() && !server.at(i).contains(-1)) {
                const Figure peak = figureOf(server.at(i));
                std::printf("; dhcpd -t: %.1f MB (%.1f-%.1f) in all", peak.median / 1024, peak.least / 1024,
                            peak.most / 1024);
            }
            std::printf("\n");
        }
        std::printf("\n");
    }
    std::printf("target: at most 4 x the file above the empty file\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc <= 2 && (argc == 1 || QByteArray(argv[1]).toInt() > 0)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        return compare(argc == 2 ? QByteArray(argv[1]).toInt() : 5, self);
    }
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--generate"))
        return generate(arguments.at(2).toLongLong(), arguments.at(3)) ? 0 : 1;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s [RUNS] | --generate MEGABYTES FILE | FILE [show] [save OUTPUT]\n", argv[0]);
        return 2;
    }
    return readFile(arguments);
}
