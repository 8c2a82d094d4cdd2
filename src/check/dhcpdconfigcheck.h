#pragma once

#include "check/dhcpdcheckreport.h"
#include "check/dhcpdcheckrunner.h"
#include "paths/paths.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class DhcpdConfigStatement;

// The check of a configuration before it reaches the server: dhcpd's own
// verdict on the files it would read, what the server is known to refuse
// (some of it crashes dhcpd instead of an answer), and the warnings about
// what it accepts but gets wrong. dhcpd runs in the background, so the
// window keeps answering; the check can be cancelled, and one that runs past
// its time ends as unfinished. One check at a time; finished() ends each.
class DhcpdConfigCheck : public QObject
{
    Q_OBJECT

public:
    explicit DhcpdConfigCheck(QObject *parent = nullptr);
    ~DhcpdConfigCheck() override;

    DhcpdCheckRunner &runner() { return server; }

    // The configuration as a save will write it. `files` maps the real path
    // of each file the save writes to its new bytes; dhcpd reads `mainFile`
    // and its includes with each of them in place of the one on disk.
    // `tree` is the main file's statement tree (none: the server's verdict
    // only); the report's nodes are its nodes, so it must stay as it is
    // until finished(). `listening` names the
    // interfaces the server listens on.
    void checkTree(const DhcpdConfigStatement *tree, const QString &mainFile, const QMap<QString, QByteArray> &files,
                   const QStringList &listening);
    // The files as saved, as the server would read them if started now. What
    // the server is known to refuse is found in the saved main file; such a
    // refusal names no node, since that tree is gone by then.
    void checkSaved(const QString &mainFile = Dhcp::ConfigFile);

    bool isRunning() const;
    // Kills dhcpd and removes its files; finished() follows with a
    // cancelled report. Nothing when no check runs.
    void cancel();

signals:
    void finished(const DhcpdCheckReport &report);

private:
    void run(const QString &mainFile, const QMap<QString, QByteArray> &files);

    DhcpdCheckRunner server;
    QPointer<DhcpdCheckRun> current;
    QVector<DhcpdCheckReport::Warning> warnings;
    QVector<DhcpdCheckReport::Warning> refusals;
};
