#include "kea/keaexport.h"

#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigdeclaration.h"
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
    DhcpdConfigModel model({QStringLiteral("Name"), QStringLiteral("Value")});
    QString readError;
    QObject::connect(&model, &DhcpdConfigModel::error, [&readError](const QString &text) { readError = text; });
    model.read(configFile);
    if (!readError.isEmpty() || model.rowCount() == 0)
        return fail(readError.isEmpty() ? tr("Unable to open file '%1' for read").arg(configFile) : readError);
    return run(model);
}

KeaExport::Result KeaExport::run(const DhcpdConfigModel &model)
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

    const QModelIndex topIndex = model.index(0, 0);
    const auto *top = static_cast<const DhcpdConfigDeclaration *>(model.statement(topIndex));
    if (!topIndex.isValid() || !top->isDeclaration())
        return fail(tr("There is no configuration to export."));

    // Rendering the text for the line numbers is left until a note needs one.
    QHash<const DhcpdConfigStatement *, int> lines;
    bool linesKnown = false;
    KeaConfigExporter config(top, [&](const DhcpdConfigStatement *statement) {
        if (!linesKnown) {
            lines = lineMap(model);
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
QHash<const DhcpdConfigStatement *, int> KeaExport::lineMap(const DhcpdConfigModel &model)
{
    QHash<const DhcpdConfigStatement *, int> lines;
    QByteArray bytes;
    QString reason;
    QVector<const DhcpdConfigStatement *> owners;
    if (!model.render(&bytes, &reason, &owners))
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
