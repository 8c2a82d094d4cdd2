#include "kea/keaexport.h"

#include "check/dhcpdcheckrunner.h"
#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigrenderer.h"
#include "files/safefilewriter.h"
#include "kea/keaconfig6exporter.h"
#include "kea/keaconfigexporter.h"
#include "kea/kealeaseexporter.h"
#include "leases/dhcpdleasesparser.h"
#include "service/defaultsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// The source's check runs while the export reads and writes, and has ended
// by the time the export returns.
struct SourceCheck
{
    std::thread thread;
    ~SourceCheck()
    {
        if (thread.joinable())
            thread.join();
    }
    void finish()
    {
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

KeaExport::Result KeaExport::run()
{
    sourceRefusal.clear();
    // What the server itself refuses would be carried as Kea reads it, not
    // as dhcpd ever ran it. dhcpd reads the file while the export runs.
    DhcpdCheckReport report;
    DhcpdCheckReport peerReport;
    SourceCheck check;
    if (checkSource)
        check.thread = std::thread([this, &report, &peerReport] {
            report = checkRunner().checkFile(configFile);
            if (!peerConfigFile.isEmpty())
                peerReport = checkRunner().checkFile(peerConfigFile);
        });
    QString readError;
    const std::unique_ptr<DhcpdConfigDeclaration> root = DhcpdConfigReader::readFile(configFile, &readError);
    if (!root)
        return fail(readError);
    // A tree as it was read is written as the file's own text.
    const Result result = run(
        root.get(),
        [&root](QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners) {
            *bytes = DhcpdConfigRenderer(lineOwners).renderBytes(root.get());
            return true;
        },
        true);
    check.finish();
    if (report.outcome() == DhcpdCheckReport::Refused)
        sourceRefusal = report.errorText();
    if (peerReport.outcome() == DhcpdCheckReport::Refused)
        sourceRefusal += (sourceRefusal.isEmpty() ? QString() : QStringLiteral("\n"))
            + tr("The partner's file '%1':").arg(peerConfigFile) + QLatin1Char('\n') + peerReport.errorText();
    return result == Carried && !sourceRefusal.isEmpty() ? NotAllCarried : result;
}

KeaExport::Result KeaExport::run(const DhcpdConfigModel &model)
{
    sourceRefusal.clear();
    const Render render = [&model](QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners) {
        QString reason;
        return model.render(bytes, &reason, lineOwners);
    };
    // The server is shown the text a save would write, in the file's place.
    DhcpdCheckReport report;
    SourceCheck check;
    QByteArray text;
    if (checkSource && render(&text, nullptr))
        check.thread = std::thread([this, &report, text] { report = checkRunner().checkBytes(text, configFile); });
    const Result result = run(model.statement(QModelIndex()), render, !model.isModified());
    check.finish();
    if (report.outcome() == DhcpdCheckReport::Refused)
        sourceRefusal = report.errorText();
    return result == Carried && !sourceRefusal.isEmpty() ? NotAllCarried : result;
}

QString KeaExport::ipv6Beside(const QString &ipv4Output)
{
    if (ipv4Output.isEmpty())
        return QString();
    const QFileInfo info(ipv4Output);
    QString name = info.fileName();
    // A "4" of a number ("2024") is no protocol's.
    const auto digit = [&name](int i) { return i >= 0 && i < name.size() && name.at(i).isDigit(); };
    int four = name.lastIndexOf(QLatin1Char('4'));
    while (four >= 0 && (digit(four - 1) || digit(four + 1)))
        four = four > 0 ? name.lastIndexOf(QLatin1Char('4'), four - 1) : -1;
    if (four >= 0) {
        name[four] = QLatin1Char('6');
    } else {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        name.insert(dot > 0 ? dot : name.size(), QLatin1Char('6'));
    }
    return info.dir().filePath(name);
}

// dhcpd -t judges a dhcpd.conf, dhcpd -6 -t a dhcpd6.conf.
DhcpdCheckRunner KeaExport::checkRunner() const
{
    DhcpdCheckRunner runner(dhcpd);
    runner.setDhcpv6(ipv6);
    return runner;
}

KeaExport::Result KeaExport::run(const DhcpdConfigStatement *root, const Render &render, bool asRead)
{
    noteList.clear();
    error.clear();
    leases = 0;
    pair = false;
    const QString outputProblem = checkOutputs();
    if (!outputProblem.isEmpty())
        return fail(outputProblem);
    for (const QString &path :
         {output, leasesOutput, ddnsOutput, agentOutput, peerOutput, peerAgentOutput, peerLeasesOutput}) {
        if (!path.isEmpty() && refusesOutput(path))
            return Failed;
    }

    const DhcpdConfigStatement *first = root->childCount() > 0 ? root->child(0) : nullptr;
    if (!first || !first->isDeclaration())
        return fail(tr("There is no configuration to export."));
    const auto *top = static_cast<const DhcpdConfigDeclaration *>(first);

    // The lines are counted when a note first needs one: where each
    // statement starts in the file as read, or in the text a save would
    // write once it was edited.
    QHash<const DhcpdConfigStatement *, int> lines;
    bool linesKnown = false;
    const KeaConfigExporter::LineOf fileLines = linesAsRead();
    const KeaConfigExporter::LineOf lineOf = [&](const DhcpdConfigStatement *statement) {
        if (asRead)
            return fileLines(statement);
        if (!linesKnown)
            lines = lineMap(render);
        linesKnown = true;
        return lines.value(statement);
    };
    if (ipv6)
        return runIpv6(top, lineOf);

    std::unique_ptr<DhcpdConfigDeclaration> peerRoot;
    const DhcpdConfigDeclaration *peerTop = nullptr;
    if (!peerConfigFile.isEmpty()) {
        QString readError;
        peerRoot = DhcpdConfigReader::readFile(peerConfigFile, &readError);
        if (!peerRoot)
            return fail(readError);
        const DhcpdConfigStatement *peerFirst = peerRoot->childCount() > 0 ? peerRoot->child(0) : nullptr;
        if (!peerFirst || !peerFirst->isDeclaration())
            return fail(tr("There is no configuration to export in '%1'.").arg(peerConfigFile));
        peerTop = static_cast<const DhcpdConfigDeclaration *>(peerFirst);
    }

    KeaConfigExporter config(top, lineOf);
    QStringList listening = DefaultsFile::listeningNames(defaultsFile);
    listening.removeDuplicates();
    config.setInterfaces(listening);
    if (!leasesOutput.isEmpty())
        config.setLeaseFile(QFileInfo(leasesOutput).absoluteFilePath());
    config.setDdnsOutput(!ddnsOutput.isEmpty());
    config.setPartner(peerTop);
    const QJsonObject json = config.run();
    noteList = config.notes();
    if (!config.pairError().isEmpty())
        return fail(config.pairError());
    if (!config.hasFailover() && (peerTop || !agentOutput.isEmpty()))
        return fail(tr("'%1' has no failover peer Kea can carry; there is no pair to export.").arg(configFile));

    // The partner listens where its own file says; its interfaces are its
    // machine's, so it listens on all, as dhcpd does without a list.
    QJsonObject peerJson;
    KeaConfigExporter peerConfig(peerTop ? peerTop : top, linesAsRead());
    if (peerTop) {
        if (!peerLeasesOutput.isEmpty())
            peerConfig.setLeaseFile(QFileInfo(peerLeasesOutput).absoluteFilePath());
        peerConfig.setPartner(top);
        peerJson = peerConfig.run();
        for (KeaExportNote note : peerConfig.notes()) {
            if (note.file.isEmpty())
                note.file = peerConfigFile;
            noteList.append(note);
        }
        pair = true;
    }
    pair = pair || config.hasFailover();

    QByteArray csv;
    if (!leasesOutput.isEmpty()) {
        DhcpdLeasesParser parser;
        if (!readLeases(leasesFile, parser))
            return Failed;
        // dhcpd's partners each keep every lease; a lease is the one the
        // partner that last changed it wrote.
        DhcpdLeasesParser peerParser;
        if (!peerLeasesFile.isEmpty() && !readLeases(peerLeasesFile, peerParser))
            return Failed;
        KeaLeaseExporter exporter;
        csv = exporter.run(
            KeaLeaseExporter::merge(parser.leases(), peerParser.leases()),
            [&config](quint32 address) { return config.subnetIdOf(address); }, QDateTime::currentSecsSinceEpoch());
        takeLeaseNotes(exporter);
    }

    if (!writeConfigAndLeases(json, csv))
        return Failed;
    if (!agentOutput.isEmpty() && !write(agentOutput, QJsonDocument(config.agentConfig()).toJson()))
        return Failed;
    if (peerTop) {
        if (!write(peerOutput, QJsonDocument(peerJson).toJson(QJsonDocument::Indented)))
            return Failed;
        if (!peerLeasesOutput.isEmpty() && !write(peerLeasesOutput, csv))
            return Failed;
        if (!peerAgentOutput.isEmpty() && !write(peerAgentOutput, QJsonDocument(peerConfig.agentConfig()).toJson()))
            return Failed;
    }
    if (!ddnsOutput.isEmpty()) {
        // It holds the keys' secrets: root's own, read by kea-dhcp-ddns, which
        // Debian runs as _kea.
        SafeFileWriter writer(ddnsOutput);
        writer.setOwnerOnly(true);
        writer.setNewFileGroup(QStringLiteral("_kea"));
        if (!writer.write(QJsonDocument(config.ddnsConfig()).toJson(QJsonDocument::Indented)))
            return fail(tr("Unable to open file '%1' for write").arg(ddnsOutput) + QLatin1Char('\n')
                        + writer.errorString());
    }
    return KeaConfigExporter::leavesOut(noteList) ? NotAllCarried : Carried;
}

// Which outputs go together; empty when the set given makes sense.
QString KeaExport::checkOutputs() const
{
    if (output.isEmpty())
        return tr("No file to export to was given.");
    if (peerConfigFile.isEmpty() && QString(peerOutput + peerAgentOutput + peerLeasesOutput).size() > 0)
        return tr("The partner's files need the partner's dhcpd.conf.");
    if (!peerConfigFile.isEmpty() && peerOutput.isEmpty())
        return tr("The partner's Kea configuration needs a file of its own.");
    if (QString(peerLeasesFile + peerLeasesOutput).size() > 0 && leasesOutput.isEmpty())
        return tr("The partner's leases are merged into the exported leases: give their file too.");
    const QStringList outputs = {output,     leasesOutput,    ddnsOutput,      agentOutput,
                                 peerOutput, peerAgentOutput, peerLeasesOutput};
    for (int i = 0; i < outputs.size(); ++i) {
        for (int j = i + 1; j < outputs.size(); ++j) {
            if (!outputs.at(i).isEmpty() && !outputs.at(j).isEmpty()
                && QFileInfo(outputs.at(i)).absoluteFilePath() == QFileInfo(outputs.at(j)).absoluteFilePath())
                return tr("Each export goes to a file of its own: '%1' is given twice.").arg(outputs.at(j));
        }
    }
    return QString();
}

bool KeaExport::readLeases(const QString &path, DhcpdLeasesParser &parser)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(tr("Unable to open file '%1' for read").arg(path));
        return false;
    }
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
        parser.feed(chunk.constData(), size_t(got));
    if (file.error() != QFileDevice::NoError) {
        fail(tr("Unable to open file '%1' for read").arg(path));
        return false;
    }
    parser.finish();
    return true;
}

// The lines of a tree as it was read: where each statement starts in its file.
KeaConfigExporter::LineOf KeaExport::linesAsRead()
{
    auto lineStarts = std::make_shared<QHash<const DhcpdConfigDeclaration *, QVector<int>>>();
    return [lineStarts](const DhcpdConfigStatement *statement) {
        const DhcpdConfigDeclaration *file = statement->file();
        if (!statement->fromFile() || !file || !statement->sourceText())
            return 0;
        auto starts = lineStarts->find(file);
        if (starts == lineStarts->end())
            starts = lineStarts->insert(file, lineStartsOf(*statement->sourceText()));
        return int(std::upper_bound(starts->cbegin(), starts->cend(), statement->span().words) - starts->cbegin());
    };
}

// dhcpd6.conf to Kea's "Dhcp6", dhcpd6.leases to its "lease6" CSV.
KeaExport::Result KeaExport::runIpv6(const DhcpdConfigDeclaration *top,
                                     const std::function<int(const DhcpdConfigStatement *)> &lineOf)
{
    if (!peerConfigFile.isEmpty() || !agentOutput.isEmpty() || !ddnsOutput.isEmpty() || !peerLeasesFile.isEmpty())
        return fail(tr("The export of dhcpd6.conf carries no failover pair and no DDNS."));
    KeaConfig6Exporter config(top, lineOf);
    // Kea's DHCPv6 server finds a directly connected client's subnet only
    // by the interface it came in on: INTERFACESv6, as dhcpd -6 listens.
    QStringList listening = DefaultsFile::listeningNames(defaultsFile, InterfacesAssignment::Ipv6Variable);
    listening.removeDuplicates();
    config.setInterfaces(listening);
    if (!leasesOutput.isEmpty())
        config.setLeaseFile(QFileInfo(leasesOutput).absoluteFilePath());
    const QJsonObject json = config.run();
    noteList = config.notes();
    QByteArray csv;
    if (!leasesOutput.isEmpty()) {
        DhcpdLeasesParser parser;
        if (!readLeases(leasesFile, parser))
            return Failed;
        KeaLeaseExporter exporter;
        csv = exporter.run6(
            parser.leases(), parser.bigEndian(),
            [&config](const DhcpdLeasesParser::Key &key) {
                return config.subnetIdOfLease({key.high, key.low}, key.length);
            },
            QDateTime::currentSecsSinceEpoch());
        takeLeaseNotes(exporter);
    }
    if (!writeConfigAndLeases(json, csv))
        return Failed;
    return KeaConfigExporter::leavesOut(noteList) ? NotAllCarried : Carried;
}

// The configuration and, when asked for, its lease file.
bool KeaExport::writeConfigAndLeases(const QJsonObject &json, const QByteArray &csv)
{
    return write(output, QJsonDocument(json).toJson(QJsonDocument::Indented))
        && (leasesOutput.isEmpty() || write(leasesOutput, csv));
}

void KeaExport::takeLeaseNotes(const KeaLeaseExporter &exporter)
{
    noteList += exporter.notes();
    leases = exporter.carried();
}

QVector<int> KeaExport::lineStartsOf(const QByteArray &text)
{
    QVector<int> starts{0};
    for (int i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1))
        starts.append(i + 1);
    return starts;
}

// The line of each statement in the text a save writes, which for a file as
// it was read is the file itself. Blank and comment lines belong to the
// statement after them, so the first line with words is the statement's own.
QHash<const DhcpdConfigStatement *, int> KeaExport::lineMap(const Render &render)
{
    QHash<const DhcpdConfigStatement *, int> lines;
    QByteArray bytes;
    QVector<const DhcpdConfigStatement *> owners;
    if (!render(&bytes, &owners))
        return lines;
    int start = 0;
    for (int line = 0; line < owners.size() && start <= bytes.size(); ++line) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray text = bytes.mid(start, end - start).trimmed();
        if (owners.at(line) && !text.isEmpty() && !text.startsWith('#') && !lines.contains(owners.at(line)))
            lines.insert(owners.at(line), line + 1);
        start = end + 1;
    }
    return lines;
}

KeaExport::Result KeaExport::fail(const QString &text)
{
    error = text;
    return Failed;
}

// Overwriting what the export reads can only be a slip of the hand.
bool KeaExport::refusesOutput(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString &input : {configFile, leasesFile, defaultsFile, peerConfigFile, peerLeasesFile}) {
        if (input.isEmpty())
            continue;
        if (QFileInfo(input).canonicalFilePath() == target) {
            fail(tr("'%1' is a file the export reads; choose another file to export to.").arg(path));
            return true;
        }
    }
    return false;
}

// Kea runs as _kea (Debian's kea-dhcp4-server.service) and reads both files
// at start: a new one is 0640 for that group. Over Kea's own lease file the
// owner it has stays, so Kea can go on writing it.
bool KeaExport::write(const QString &path, const QByteArray &content)
{
    SafeFileWriter writer(path);
    writer.setNewFileGroup(QStringLiteral("_kea"));
    if (writer.write(content))
        return true;
    fail(tr("Unable to open file '%1' for write").arg(path) + QLatin1Char('\n') + writer.errorString());
    return false;
}
