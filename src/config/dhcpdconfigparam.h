/*
 * Declares the leaf of the statement tree, which overrides the child methods so that code walking
 * the tree can treat it like a block that holds nothing.
 */
#pragma once

#include "config/dhcpdconfigstatement.h"

// A statement ended by ";" with no children, such as `option routers 10.0.0.1;`.
class DhcpdConfigParam : public DhcpdConfigStatement
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigParam)

public:
    DhcpdConfigParam(const QStringList &words, DhcpdConfigDeclaration *parent);
    // `parent` is the enclosing block, while `file` is the node whose source `span` measures.
    DhcpdConfigParam(DhcpdConfigDeclaration *parent, const DhcpdConfigDeclaration *file, const Span &span);

    void removeChild(DhcpdConfigStatement *child) override;
    bool removeChildren(int row, int count) override;
    DhcpdConfigStatement *child(int row) const override;
    int childCount() const override;
    int row() const override;
    QString text(int column) const override;
    bool isParam() const override { return true; }
    bool isDeclaration() const override { return false; }
};
