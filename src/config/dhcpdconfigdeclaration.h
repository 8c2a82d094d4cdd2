#pragma once

#include "config/dhcpdconfigstatement.h"

#include <QByteArray>
#include <QVector>

#include <memory>

class DhcpdConfigParam;

// A statement with children (a block in braces), or one of the ";" statements
// held as childless declarations (range, subclass, fixed-address). Children are
// numbered params first, then declarations; the declaration owns them. The
// order in which they are written is kept apart: the file's order for what
// was read, and a new param after the last param, a new declaration after
// the last declaration. That order is held only where it differs from the
// rows, and a file's bytes only by the node that holds the file: a large file
// has hundreds of thousands of declarations.
class DhcpdConfigDeclaration : public DhcpdConfigStatement
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigDeclaration)

public:
    DhcpdConfigDeclaration(const QStringList &words, DhcpdConfigDeclaration *parent);
    DhcpdConfigDeclaration(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file, const Span &span);
    ~DhcpdConfigDeclaration() override;

    void removeChild(DhcpdConfigStatement *child) override;
    bool removeChildren(int row, int count) override;
    // Where a child stood: its row and its place in the written order (-1
    // when that is the order of the rows).
    struct Place
    {
        int row = -1;
        int written = -1;
    };
    // Takes `child` out without deleting it; false when it is not a child.
    bool takeChild(DhcpdConfigStatement *child, Place *place);
    // Puts a child takeChild() took out back where it stood.
    void putBack(DhcpdConfigStatement *child, const Place &place);
    DhcpdConfigStatement *child(int row) const override;
    int childCount() const override;
    int row() const override;
    QString text(int column) const override;
    bool isParam() const override { return false; }
    bool isDeclaration() const override { return true; }

    void addParam(DhcpdConfigParam *param);
    DhcpdConfigDeclaration *addDeclaration(DhcpdConfigDeclaration *declaration);
    // The reader's way: appends a child of either kind as the last one
    // written; the rows are put in order by childrenRead(), once the block
    // is read, so that a file mixing both kinds reads in linear time.
    void appendRead(DhcpdConfigStatement *child);
    void childrenRead();
    // The children in the order they are written.
    const QVector<DhcpdConfigStatement *> &writtenOrder() const;

    QVector<DhcpdConfigParam *> params() const;
    QVector<DhcpdConfigDeclaration *> declarations() const;

    // The first param of a kind (`&DhcpdConfigStatement::isRouters`), or null.
    using KindTest = bool (DhcpdConfigStatement::*)() const;
    DhcpdConfigParam *findParam(KindTest kind) const;
    DhcpdConfigParam *findHardwareEthernet() const { return findParam(&DhcpdConfigStatement::isHardwareEthernet); }
    DhcpdConfigParam *findRouters() const { return findParam(&DhcpdConfigStatement::isRouters); }
    DhcpdConfigParam *findDomainNameServers() const { return findParam(&DhcpdConfigStatement::isDomainNameServers); }
    DhcpdConfigParam *findNtpServers() const { return findParam(&DhcpdConfigStatement::isNtpServers); }
    DhcpdConfigParam *findDomainName() const { return findParam(&DhcpdConfigStatement::isDomainName); }
    DhcpdConfigParam *findClasslessStaticRoutes() const
    {
        return findParam(&DhcpdConfigStatement::isClasslessStaticRoutes);
    }
    DhcpdConfigParam *findMsClasslessStaticRoutes() const
    {
        return findParam(&DhcpdConfigStatement::isMsClasslessStaticRoutes);
    }
    DhcpdConfigParam *findParam(const QString &keyword) const;
    DhcpdConfigDeclaration *findFixedAddress() const;

    // How the file ended the statement: a ";" statement is written back as
    // one line even when range, subclass or fixed-address is not its first
    // word, a block (`subclass "c" "v" { ... }`) as a block. A new
    // declaration is one line when its keyword is one of the three.
    void setOneLine(bool on) { form = on ? Form::Line : Form::Block; }
    bool isOneLine() const;

    // The text before the closing brace (comments at the end of the block),
    // the brace (-1 when the file ended first) and the rest of its line. For
    // the top node: what follows the last statement of the file. A block the
    // file left open may also hold braces without words left open.
    struct Closing
    {
        int leading = -1;
        int brace = -1;
        int end = -1;
        int openWordless = 0;
    };
    Closing closing() const;
    void setClosing(const Closing &closing);

    // Top node only: the bytes read, the line end the file uses, and whether
    // the text ends inside a quoted string (which would swallow anything
    // written after it).
    void setSource(const QByteArray &bytes, const QByteArray &lineEnd);
    const QByteArray &source() const;
    const QByteArray &lineEnd() const;
    void setEndsInQuote(bool on);
    bool sourceEndsInQuote() const { return extra && extra->endsInQuote; }

private:
    friend class DhcpdConfigParam;

    // What few declarations hold.
    struct Extra
    {
        // The written order, when it is not the order of the rows.
        QVector<DhcpdConfigStatement *> order;
        bool ordered = false;
        QByteArray source;
        QByteArray lineEnd = QByteArrayLiteral("\n");
        bool endsInQuote = false;
        // Braces without words a block the file left open holds open.
        int openWordless = 0;
    };
    Extra &extraData();
    // The row of `child` among the rows from `first` to `end`; -1 when it is none of them.
    int rowOf(const DhcpdConfigStatement *child, int first, int end) const;
    void renumber(int from);
    // Inserts into the written order after the last child of the same kind,
    // or before the first declaration for a param of a scope without one.
    void placeInOrder(DhcpdConfigStatement *child);
    void forgetInOrder(const QVector<DhcpdConfigStatement *> &children);

    enum class Form : unsigned char { ByKeyword, Line, Block };

    // Params first, then declarations; a child's position is its row among those of its kind.
    QVector<DhcpdConfigStatement *> rows;
    std::unique_ptr<Extra> extra;
    // The closing without openWordless, which is kept in `extra`.
    int closingLeading = -1;
    int closingBrace = -1;
    int closingEnd = -1;
    // Packed: a large file has hundreds of thousands of declarations.
    int paramCount : 29;
    Form form : 2;
    // appendRead() appended a param after a declaration.
    bool unsorted : 1;
};
