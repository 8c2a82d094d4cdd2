#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QProcess;
class QTimer;

// One run of an outside program, as root: by absolute path, without a shell,
// with a minimal environment of its own (nothing of the starting user's
// environment reaches it) and bounded in time. Either synchronous (run()) or
// asynchronous (start(), then finished() exactly once, unless cancelled).
// The program is killed when this process dies, however it dies.
class ExternalCommand : public QObject
{
    Q_OBJECT

public:
    // The programs this tool talks to.
    static const QString SystemCtl; // /usr/bin/systemctl
    static const QString DpkgQuery; // /usr/bin/dpkg-query
    static const QString Dhcpd; // /usr/sbin/dhcpd
    static const QString JournalCtl; // /usr/bin/journalctl

    static constexpr int DefaultTimeout = 10000;

    struct Result
    {
        enum Outcome {
            Finished, // ended by itself; see exitCode
            FailedToStart, // not found, not executable, not an absolute path
            TimedOut, // killed after the time-out
            Crashed, // ended by a signal
        };
        Outcome outcome = FailedToStart;
        int exitCode = -1;
        QByteArray output; // standard output
        QByteArray errorOutput; // standard error
        QString errorString; // why it did not finish, for the user

        bool succeeded() const { return outcome == Finished && exitCode == 0; }
    };

    ExternalCommand(const QString &program, const QStringList &arguments, QObject *parent = nullptr);
    ~ExternalCommand() override;

    int timeout() const { return msecs; }
    void setTimeout(int timeoutMsecs) { msecs = timeoutMsecs; }
    QString program() const { return path; }
    QStringList arguments() const { return args; }

    // Runs the program in a mount namespace of its own in which each file
    // `source` is bound over the file `target` (both must exist): it reads
    // the sources under the targets' names, and nobody else sees them.
    struct Bind
    {
        QString source;
        QString target;
    };
    void setBinds(const QVector<Bind> &files) { binds = files; }

    // Runs the command to its end or its time-out; blocks the calling thread.
    // `whileRunning`, when given, is called once the program has started,
    // before the wait for its end.
    Result run(const std::function<void()> &whileRunning = {});
    static Result run(const QString &program, const QStringList &arguments, int timeoutMsecs = DefaultTimeout);

    // Starts the command and returns at once; finished() follows exactly once,
    // also when the program cannot be started.
    void start();
    bool isRunning() const;
    // Kills a started program; finished() does not follow.
    void cancel();

    // PATH=/usr/sbin:/usr/bin:/sbin:/bin and LC_ALL=C (the output is read by us).
    static QStringList environment();

signals:
    void finished(const ExternalCommand::Result &result);

private:
    class ChildProcess;

    QProcess *makeProcess();
    Result collect(bool timedOut) const;
    void complete(const Result &result);

    QString path;
    QStringList args;
    QVector<Bind> binds;
    int msecs = DefaultTimeout;
    QProcess *process = nullptr;
    QTimer *timer = nullptr;
    bool timedOut = false;
    bool done = false;
};

Q_DECLARE_METATYPE(ExternalCommand::Result)
