#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The option spaces and option definitions of a dhcpd.conf (`option space`,
// `option [SPACE.]NAME code N = TYPE`) as Kea's "option-def" entries, and
// the values of such options as Kea's "option-data".
class KeaOptionDefinitions
{
    Q_DECLARE_TR_FUNCTIONS(KeaOptionDefinitions)

public:
    struct Definition
    {
        QString space; // Kea's space: "dhcp4" or the dhcpd space's name
        QString name;
        int code = 0;
        QString type; // Kea's type
        bool array = false;
        QStringList recordTypes;
        QString encapsulate;
        bool keaDefines = false; // a dhcp4 code Kea defines itself: no option-def, data by code
    };

    // `option space NAME ...;`
    void addSpace(const QString &name);
    bool hasSpace(const QString &name) const { return spaces.contains(name.toLower()); }
    // An `option ... code N = TYPE` statement's words; false with the reason
    // when Kea has no counterpart for the type or the code is not Kea's to take.
    bool define(const QStringList &words, QString *reason);

    // The definition of a dhcpd option name ("arch", "ipxe.bus-id"); null when none.
    const Definition *find(const QString &dhcpdName) const;
    // Where Kea finds an option in a class test ("option[93]"); empty when it cannot.
    QString expressionPath(const QString &dhcpdName) const;
    // The dhcp4 option that carries a space's options; null when none does.
    const Definition *encapsulating(const QString &space) const;

    // The option-data for a value of a defined option; false with the reason
    // when the value does not fit the type.
    static bool optionData(const Definition &definition, const QString &value, QJsonObject *data, QString *reason);

    QJsonArray optionDefs() const;

    // The code of one of dhcpd's own option names in its dhcp4 space; 0 for none.
    static int standardCode(const QString &dhcpdName);
    // Whether Kea 2.2 defines the dhcp4 option of this code itself.
    static bool keaDefinesCode(int code);

private:
    bool parseType(const QString &text, Definition *definition, QString *reason) const;

    QHash<QString, bool> spaces;
    QVector<Definition> definitions;
    QHash<QString, int> byName; // "space.name" (dhcp4 options without a space) -> index
};
