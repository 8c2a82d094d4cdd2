/*
 * Lets tests print a parsed configuration as text, have the installed dhcpd judge a file, produce
 * a DHCPv6 file through the model and run work on a small stack. The two short verdict functions
 * only choose options for the overload that starts the server, and reportedLine picks a line
 * number out of the text it returns.
 */
#include "configtestsupport.h"

#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace ConfigTest {

QString dump(const DhcpdConfigStatement *node)
{
    QString out;
    struct Item
    {
        const DhcpdConfigStatement *node;
        int depth;
    };
    // An explicit stack replaces recursion, so a deep tree costs heap and not call stack. Children
    // go in last to first because takeLast takes from the end: for A with child A1, followed by B,
    // the output order is A, A1, B.
    QVector<Item> pending;
    for (int row = node->childCount() - 1; row >= 0; --row)
        pending.append({node->child(row), 0});
    while (!pending.isEmpty()) {
        const Item item = pending.takeLast();
        out += QString(item.depth * 2, QLatin1Char(' ')) + (item.node->isParam() ? "P:" : "D:")
            + item.node->words().join(QLatin1Char('|')) + QLatin1Char('\n');
        for (int row = item.node->childCount() - 1; row >= 0; --row)
            pending.append({item.node->child(row), item.depth + 1});
    }
    return out;
}

QString dhcpdProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dhcpd"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString dhcpdVerdict(const QString &path)
{
    return dhcpdVerdict(path, {});
}

QString dhcpd6Verdict(const QString &path)
{
    return dhcpdVerdict(path, {QStringLiteral("-6")});
}

QString dhcpdVerdict(const QString &path, const QStringList &options)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(dhcpdProgram(), options + QStringList{QStringLiteral("-t"), QStringLiteral("-cf"), path});
    // When dhcpd is not installed the empty program name fails to start and also ends here, so
    // that is not mistaken for an acceptance.
    if (!process.waitForFinished(60000))
        return QStringLiteral("dhcpd did not finish: ") + process.errorString();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    // Never empty: an empty verdict is an acceptance.
    const QString how = process.exitStatus() == QProcess::CrashExit
        ? QStringLiteral("dhcpd crashed")
        : QStringLiteral("dhcpd exited with %1").arg(process.exitCode());
    return how + QStringLiteral(":\n") + QString::fromLocal8Bit(process.readAll());
}

int reportedLine(const QString &verdict)
{
    const QRegularExpression pattern(QStringLiteral(" line (\\d+): "));
    const QRegularExpressionMatch match = pattern.match(verdict);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void runWithSmallStack(const std::function<void()> &work, uint stackBytes)
{
    QThread *thread = QThread::create(work);
    thread->setStackSize(stackBytes);
    thread->start();
    // Waiting keeps the caller's locals alive for work that captures them by reference, and a
    // QThread must not be deleted while it runs.
    thread->wait();
    delete thread;
}

bool writeServedConfig6(const QString &path, const QString &subnet, const QString &first, const QString &last,
                        const QString &host, const QString &duid, const QString &address)
{
    DhcpdConfigModel model({QStringLiteral("Topology"), QStringLiteral("Value")});
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(DhcpdConfigModel::skeleton6()) < 0)
        return false;
    // Closing flushes the skeleton to disk, where the model reads it back.
    file.close();
    model.read(path);
    const QModelIndex top = model.index(0, 0);
    if (!model.addSubnet6(subnet, top))
        return false;
    // Relies on the new subnet being the last child of the top node.
    const QModelIndex added = model.index(model.rowCount(top) - 1, 0, top);
    // The write is reached only when both edits succeed; otherwise path keeps the bare skeleton.
    return model.addRange6(first, last, added) && model.addHost6(host, duid, QString(), address, QString(), top)
        && model.write(path);
}

} // namespace ConfigTest
