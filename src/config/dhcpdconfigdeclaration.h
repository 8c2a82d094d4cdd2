#pragma once

#include "dhcpdconfigstatement.h"

#include <QVector>

class DhcpdConfigParam;

// A statement with children (a block in braces), or one of the ";" statements
// held as childless declarations (range, subclass, fixed-address). Children are
// numbered params first, then declarations; the declaration owns them.
class DhcpdConfigDeclaration : public DhcpdConfigStatement
{
    Q_DECLARE_TR_FUNCTIONS(DhcpdConfigDeclaration)

public:
    DhcpdConfigDeclaration(const QStringList &words, DhcpdConfigDeclaration *parent);
    ~DhcpdConfigDeclaration() override;

    void removeChild(DhcpdConfigStatement *child) override;
    bool removeChildren(int row, int count) override;
    DhcpdConfigStatement *child(int row) const override;
    int childCount() const override;
    int row() const override;
    QString text(int column) const override;
    bool isParam() const override { return false; }
    bool isDeclaration() const override { return true; }

    void addParam(DhcpdConfigParam *param);
    DhcpdConfigDeclaration *addDeclaration(DhcpdConfigDeclaration *declaration);

    const QVector<DhcpdConfigParam *> &params() const { return paramList; }
    const QVector<DhcpdConfigDeclaration *> &declarations() const { return declarationList; }

    DhcpdConfigParam *findHardwareEthernet() const;
    DhcpdConfigParam *findRouters() const;
    DhcpdConfigParam *findDomainNameServers() const;
    DhcpdConfigParam *findNtpServers() const;
    DhcpdConfigParam *findDomainName() const;
    DhcpdConfigParam *findClasslessStaticRoutes() const;
    DhcpdConfigParam *findMsClasslessStaticRoutes() const;
    DhcpdConfigParam *findParam(const QString &keyword) const;
    DhcpdConfigDeclaration *findFixedAddress() const;

    // A declaration that came from a ";" statement is written back as one
    // line even when range, subclass or fixed-address is not its first word.
    void setOneLine(bool on) { oneLine = on; }
    bool isOneLine() const;

private:
    template<typename T>
    static int positionOf(const QVector<T *> &list, const DhcpdConfigStatement *node);
    template<typename T>
    static void renumber(QVector<T *> &list, int from);

    QVector<DhcpdConfigParam *> paramList;
    QVector<DhcpdConfigDeclaration *> declarationList;
    bool oneLine = false;
};
