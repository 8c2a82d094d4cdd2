#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class DhcpdConfigStatement;

// What a check found: the server's verdict on the file, what the tree holds
// that the server is known to refuse, and the warnings about things the
// server accepts but that will not work as meant.
class DhcpdCheckReport
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdCheckReport)

public:
    enum Outcome {
        Accepted, // dhcpd -t accepted the file
        Refused, // dhcpd -t refused it, or refusals() knows it would; errors() says why
        NotChecked, // the server could not be asked; reason() says why
    };

    // One error dhcpd reported. `line` is 0 when the message names no line
    // of the checked file (an included file, a missing file); `file` and
    // `fileLine` are the file and line the message names, whichever it is.
    struct ServerError
    {
        int line = 0;
        QString file;
        int fileLine = 0;
        QString message;
        QStringList excerpt; // the offending line and dhcpd's caret under it
    };

    struct Warning
    {
        QString text;
        const DhcpdConfigStatement *node = nullptr; // where to look, when known
    };

    static DhcpdCheckReport notChecked(const QString &reason);
    // The server did not answer: it ran past its time or the check was
    // cancelled. Nothing may follow from such a report.
    static DhcpdCheckReport timedOut(const QString &reason);
    static DhcpdCheckReport cancelled();
    // Reads dhcpd's output. `checkedPath` is the file dhcpd read, `shownPath`
    // the name the user knows it by.
    static DhcpdCheckReport fromServerOutput(int exitCode, const QString &output, const QString &checkedPath,
                                             const QString &shownPath);

    Outcome outcome() const { return result; }
    QString reason() const { return notCheckedReason; }
    bool isUnfinished() const { return ending != Answered; }
    bool isCancelled() const { return ending == Cancelled; }
    const QVector<ServerError> &errors() const { return serverErrors; }
    const QVector<Warning> &warnings() const { return warningList; }
    QString serverOutput() const { return output; }

    void addWarning(const QString &text, const DhcpdConfigStatement *node = nullptr);
    void addWarnings(const QVector<Warning> &more);
    // Nodes the server is known to refuse, each with what to do about it:
    // they make the report Refused also when the server could not be asked
    // (its own verdict holds when it accepted).
    void addRefusals(const QVector<Warning> &found);
    const QVector<Warning> &refusals() const { return refusalList; }

    // The first line of the checked file the server complained about, or 0.
    int firstErrorLine() const;
    // The first error that names a file and line, of whichever file.
    const ServerError *firstLocatedError() const;
    // The server's errors as the user reads them: each message with the
    // file's name and line, then its excerpt.
    QString errorText() const;

private:
    enum Ending { Answered, TimedOut, Cancelled };

    Outcome result = NotChecked;
    Ending ending = Answered;
    QString notCheckedReason;
    QString output;
    QVector<ServerError> serverErrors;
    QVector<Warning> warningList;
    QVector<Warning> refusalList;
};
