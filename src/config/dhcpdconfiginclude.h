#pragma once

#include "config/dhcpdconfigdeclaration.h"

#include <QByteArray>
#include <QString>

#include <functional>

// `include "FILE";`: written in its own file as the one-line statement it
// is, while its children are the statements of FILE, read with the same
// reader. It holds FILE's text as the top node holds dhcpd.conf's, so the
// children are written back to FILE and not to the including file.
class DhcpdConfigInclude : public DhcpdConfigDeclaration
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigInclude)

public:
    enum class Status { Pending, Read, Missing, Unreadable, Loop };

    DhcpdConfigInclude(const QStringList &words, DhcpdConfigDeclaration *parent);
    DhcpdConfigInclude(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file, const Span &span);

    QString text(int column) const override;
    const DhcpdConfigInclude *asInclude() const override { return this; }
    DhcpdConfigInclude *asInclude() override { return this; }

    // The path as the server opens it: as written when absolute, else from
    // its working directory, "/".
    QString filePath() const;
    Status status() const { return fileStatus; }
    bool isRead() const { return fileStatus == Status::Read; }
    // Why the file's statements are not shown; empty when they are.
    QString problem() const;

    // Where the text of a file comes from: false, with a reason, when it
    // cannot be read (the reason "missing" is told apart by `missing`).
    using Source = std::function<bool(const QString &path, QByteArray *bytes, bool *missing, QString *reason)>;
    // Reads the file of every include below `top` (nested ones too, at any
    // depth), each into its node. `topPath` is the file `top` was read from,
    // so that a file including itself or an including file is a loop.
    static void follow(DhcpdConfigDeclaration *top, const QString &topPath, const Source &source);
    // The disk, read as the server reads it.
    static bool readFromDisk(const QString &path, QByteArray *bytes, bool *missing, QString *reason);
    // Every include below `top` in the order the files are written, with
    // those that could not be read.
    static QVector<const DhcpdConfigInclude *> includesBelow(const DhcpdConfigStatement *top);

    // The word naming the file without its quotes.
    static QString unquoted(const QString &word);
    static bool isIncludeStatement(const QStringList &words);

private:
    void setProblem(Status status, const QString &reason);

    Status fileStatus = Status::Pending;
    QString reasonText;
};
