#include "kea/keaexport.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigrenderer.h"
#include "leases/dhcpdleasesparser.h"
#include "service/dhcpservermanager.h"
#include "kea/keaconfigexporter.h"
#include "kea/kealeaseexporter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

KeaExport::Result KeaExport::run()
{
    QString readError;
    const std::unique_ptr<DhcpdConfigDeclaration> root = DhcpdConfigReader::readFile(configFile, &readError);
    if (!root)
        return fail(readError);
    // A tree as it was read is written as the file's own text.
    return run(root.get(), [&root](QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners) {
        *bytes = DhcpdConfigCodec::encode(DhcpdConfigRenderer(lineOwners).render(root.get()));
        return true;
    });
}

KeaExport::Result KeaExport::run(const DhcpdConfigModel &model)
{
    return run(model.statement(QModelIndex()),
               [&model](QByteArray *bytes, QVector<const DhcpdConfigStatement *> *lineOwners) {
                   QString reason;
                   return model.render(bytes, &reason, lineOwners);
               });
}

KeaExport::Result KeaExport::run(const DhcpdConfigStatement *root, const Render &render)
{
    noteList.clear();
    error.clear();
    leases = 0;
    if (output.isEmpty())
        return fail(tr("No file to export to was given."));
    if (refusesOutput(output) || (!leasesOutput.isEmpty() && refusesOutput(leasesOutput)))
        return Failed;
    if (!leasesOutput.isEmpty() && QFileInfo(leasesOutput).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
        return fail(tr("The configuration and the leases cannot go to the same file."));

    const DhcpdConfigStatement *first = root->childCount() > 0 ? root->child(0) : nullptr;
    if (!first || !first->isDeclaration())
        return fail(tr("There is no configuration to export."));
    const auto *top = static_cast<const DhcpdConfigDeclaration *>(first);

    // Rendering the text for the line numbers is left until a note needs one.
    QHash<const DhcpdConfigStatement *, int> lines;
    bool linesKnown = false;
    KeaConfigExporter config(top, [&](const DhcpdConfigStatement *statement) {
        if (!linesKnown) {
            lines = lineMap(render);
            linesKnown = true;
        }
        return lines.value(statement);
    });
    DhcpServerManager service;
    service.readInterfaces(defaultsFile);
    const QMap<QString, bool> interfaces = service.interfaces();
    QStringList listening;
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        if (it.value())
            listening.append(it.key());
    }
    config.setInterfaces(listening);
    if (!leasesOutput.isEmpty())
        config.setLeaseFile(QFileInfo(leasesOutput).absoluteFilePath());
    const QJsonObject json = config.run();
    noteList = config.notes();

    QByteArray csv;
    if (!leasesOutput.isEmpty()) {
        QFile file(leasesFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(tr("Unable to open file '%1' for read").arg(leasesFile));
        DhcpdLeasesParser parser;
        QByteArray chunk(1 << 18, Qt::Uninitialized);
        for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
            parser.feed(chunk.constData(), size_t(got));
        if (file.error() != QFileDevice::NoError)
            return fail(tr("Unable to open file '%1' for read").arg(leasesFile));
        parser.finish();
        KeaLeaseExporter exporter;
        csv = exporter.run(
            parser.leases(), [&config](quint32 address) { return config.subnetIdOf(address); },
            QDateTime::currentSecsSinceEpoch());
        noteList += exporter.notes();
        leases = exporter.carried();
    }

    if (!write(output, QJsonDocument(json).toJson(QJsonDocument::Indented)))
        return Failed;
    if (!leasesOutput.isEmpty() && !write(leasesOutput, csv))
        return Failed;
    return noteList.isEmpty() ? Carried : NotAllCarried;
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
    for (const QString &input : {configFile, leasesFile, defaultsFile}) {
        if (QFileInfo(input).canonicalFilePath() == target) {
            fail(tr("'%1' is a file the export reads; choose another file to export to.").arg(path));
            return true;
        }
    }
    return false;
}

bool KeaExport::write(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() && file.commit())
        return true;
    fail(tr("Unable to open file '%1' for write").arg(path) + QLatin1Char('\n') + file.errorString());
    return false;
}
