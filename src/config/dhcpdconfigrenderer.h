#pragma once

#include <QString>
#include <QVector>

class DhcpdConfigDeclaration;
class DhcpdConfigStatement;

// Turns a statement tree into configuration-file text. Optionally records
// which statement every written line came from, so that a line number the
// server reports leads back to a node.
class DhcpdConfigRenderer
{
public:
    explicit DhcpdConfigRenderer(QVector<const DhcpdConfigStatement *> *lineOwners = nullptr);

    QString render(const DhcpdConfigStatement *node);

private:
    // `word` marks text that belongs to the statement itself rather than to
    // the blanks and comments around it: a line belongs to the first
    // statement with words on it, a line without words to the text's owner.
    void put(const QString &text, const DhcpdConfigStatement *owner, bool word);
    void putParam(const DhcpdConfigStatement *param);
    bool enter(const DhcpdConfigDeclaration *declaration);
    void finish();

    QString out;
    QVector<const DhcpdConfigStatement *> *owners;
    const DhcpdConfigStatement *lineOwner = nullptr;
    bool lineHasWords = false;
};
