#pragma once

#include "check/dhcpdcheckreport.h"

#include <QCoreApplication>
#include <QVector>

class DhcpdConfigStatement;

// Blocks the server refuses for what they lack, although each line of them
// reads well: a shared network without a subnet ("empty shared-network
// decl"), a pool without a range ("Pool declaration with no address range")
// and a key without its algorithm or its secret (dhcpd 4.4 crashes reading
// one). Found in the tree, so that the window names the node to fix before
// the server's words, and even where the server cannot be asked.
class DhcpdConfigRefusals
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigRefusals)

public:
    static QVector<DhcpdCheckReport::Warning> find(const DhcpdConfigStatement *root);
};
