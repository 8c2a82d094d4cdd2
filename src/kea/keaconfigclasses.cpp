// The client classes of the export: dhcpd's classes and subclasses, its
// conditions, the pools' access rules and the clients it ignores.
#include "kea/keaconfigexporter.h"

#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigparam.h"
#include "kea/keaexpression.h"
#include "kea/keawords.h"

using namespace KeaWords;

namespace {

// Strips one pair of enclosing quotes, so `"a"` gives `a`, and leaves what stands between them as
// it is, escapes included. The length test keeps a lone quote mark, which both starts and ends
// with itself, from counting as a pair.
QString unquoted(const QString &word)
{
    if (word.size() >= 2 && word.startsWith(QLatin1Char('"')) && word.endsWith(QLatin1Char('"')))
        return word.mid(1, word.size() - 2);
    return word;
}

// Puts the name between the quotes as it stands. Names taken from the file must have passed
// usableName() first, or a quote in one would end Kea's literal early.
QString member(const QString &name)
{
    return QLatin1String("member('") + name + QLatin1String("')");
}

// Both tests must hold; either may be empty.
QString both(const QString &a, const QString &b)
{
    // An empty test sets no condition, so the other is returned bare, and two empty ones give an
    // empty one. Two real tests get parentheses, so that an `or` inside one cannot reach into the
    // other: `a or b` with `c` becomes `(a or b) and (c)`.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    return QLatin1Char('(') + a + QLatin1String(") and (") + b + QLatin1Char(')');
}

// Kea quotes a class name in member('…') and knows no escape.
bool usableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\'')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

// Turns the words of a statement from index `from` on into a Kea test, or into a data expression
// when `isTest` is false. An empty result means failure that has already been noted, so callers
// must not note it again.
QString KeaConfigExporter::translate(const DhcpdConfigStatement *statement, int from, bool isTest)
{
    // The expression asks back here for options the file defines itself, so a definition has to be
    // read before a test that uses it.
    KeaExpression expression([this](const QString &name) { return definitions.expressionPath(name); });
    const QString text = wordsOf(statement).mid(from).join(QLatin1Char(' '));
    const QString kea = isTest ? expression.test(text) : expression.data(text);
    if (kea.isEmpty()) {
        note(statement, tr("Kea cannot express this test: %1").arg(expression.reason()));
        return QString();
    }
    // A warning does not stop the translation: the text is still returned and the warning stands
    // beside it.
    for (const QString &warning : expression.warnings())
        warn(statement, warning);
    return kea;
}

// Reads `class "NAME" { ... }`. The class is entered in `classes` and `classIndex` before its
// inner conditions are walked, because their tests refer to it through member().
void KeaConfigExporter::addClass(const DhcpdConfigDeclaration *declaration, int depth)
{
    ClientClass clientClass;
    // A missing name comes out empty here and is refused by usableName() just below.
    clientClass.name = unquoted(wordsOf(declaration).value(1));
    clientClass.declaration = declaration;
    if (!usableName(clientClass.name)) {
        note(declaration, tr("Kea cannot name a class so"));
        return;
    }
    // The first class of a name wins; a later one is noted and its whole block is left out.
    if (classIndex.contains(clientClass.name)) {
        note(declaration, tr("another class has this name"));
        return;
    }
    for (const DhcpdConfigParam *param : declaration->params()) {
        const QStringList words = wordsOf(param);
        // `match if TEST` has to be tried before plain `match`, which would otherwise take it. The
        // first yields a test of its own and skips two words, the second a data expression that
        // addSubclass() compares with values.
        if (is(words.value(0), "match") && is(words.value(1), "if"))
            clientClass.test = translate(param, 2, true);
        else if (is(words.value(0), "match"))
            clientClass.match = translate(param, 1, false);
        else if (is(words.value(0), "spawn"))
            note(param, tr("Kea makes no class for each client; its classes are declared"));
        else if (is(words.value(0), "lease") && is(words.value(1), "limit"))
            note(param, tr("Kea 2.2 limits no leases per class"));
        else
            applyParam(param, ClassScope, clientClass.settings);
    }
    const int index = classes.size();
    classIndex.insert(clientClass.name, index);
    classes.append(clientClass);
    const QVector<DhcpdConfigDeclaration *> &inner = declaration->declarations();
    // The loop has no step of its own: addConditions() returns the index after the whole chain,
    // and other blocks advance by one below.
    for (int i = 0; i < inner.size();) {
        if (is(inner.at(i)->keyword(), "if")) {
            i = addConditions(inner, i, ClassScope, classes[index].settings, member(classes.at(index).name), depth + 1);
            continue;
        }
        note(inner.at(i), tr("a Kea client class holds no such block"));
        ++i;
    }
}

// Adds one value to a class that has a `match` expression. That class must come earlier in the
// file, since it is looked up in `classIndex` at once.
void KeaConfigExporter::addSubclass(const DhcpdConfigDeclaration *declaration)
{
    const QStringList words = wordsOf(declaration);
    const QString name = unquoted(words.value(1));
    const auto it = classIndex.constFind(name);
    if (it == classIndex.cend() || classes.at(it.value()).match.isEmpty()) {
        note(declaration, tr("the class \"%1\" is not carried or matches no value").arg(name));
        return;
    }
    // The value may span several words, so what follows the class name is joined before it is read
    // as a literal.
    const QString value = KeaExpression::literal(words.mid(2).join(QLatin1Char(' ')));
    if (value.isEmpty()) {
        note(declaration, tr("the value cannot be read"));
        return;
    }
    Settings settings;
    for (const DhcpdConfigParam *param : declaration->params())
        applyParam(param, ClassScope, settings);
    for (const DhcpdConfigDeclaration *inner : declaration->declarations())
        note(inner, tr("a Kea client class holds no such block"));
    // A reference into `classes`, good only until something is appended to that vector. What `own`
    // takes from the parent is therefore copied before the append at the end.
    ClientClass &parent = classes[it.value()];
    // The value is recorded before the naming of an own class can fail, so the parent's test
    // covers it in either case.
    parent.subclasses.append({declaration, value});
    // Only a subclass with settings of its own needs a class; its members
    // are members of the class it belongs to.
    if (settings.options.isEmpty() && settings.parameters.isEmpty() && !settings.times.isSet())
        return;
    ClientClass own;
    // For the class `foo` and the value `"bar"` the name is `foo:bar`. The value can bring in a
    // quote or a backslash, hence the check of the finished name below.
    own.name = parent.name + QLatin1Char(':') + unquoted(words.mid(2).join(QLatin1Char(' ')));
    own.test = parent.match + QLatin1String(" == ") + value;
    own.declaration = declaration;
    own.settings = settings;
    if (!usableName(own.name) || classIndex.contains(own.name)) {
        note(declaration, tr("Kea cannot name a class so"));
        return;
    }
    classIndex.insert(own.name, classes.size());
    classes.append(own);
}

// A chain `if … elsif … else` from `first`; returns the index after it.
// Each branch becomes a class whose test also says that no earlier branch
// matched, so the first that matches wins, as in dhcpd.
int KeaConfigExporter::addConditions(const QVector<DhcpdConfigDeclaration *> &siblings, int first, ScopeKind kind,
                                     Settings &settings, const QString &outerTest, int depth)
{
    // Holds the negated tests of the branches so far. For `if A`, `elsif B`, `else` the tests
    // become `A`, then `(not (A)) and (B)`, then `(not (A)) and (not (B))`.
    QString earlier;
    bool lost = false;
    int i = first;
    for (; i < siblings.size(); ++i) {
        const DhcpdConfigDeclaration *branch = siblings.at(i);
        const QStringList words = wordsOf(branch);
        // `else if` in two words counts as an `elsif`; a bare `else` has no condition to
        // translate.
        const bool isElse = is(words.value(0), "else") && !is(words.value(1), "if");
        // The first sibling must be an `if`, the following ones `elsif` or `else`. Anything else
        // ends the chain, and `i` is left pointing at it.
        if (i == first ? !is(words.value(0), "if") : !is(words.value(0), "elsif") && !is(words.value(0), "else"))
            break;
        // The loop goes on after the note, so that the other branches are named too and the
        // returned index still lies past the chain.
        if (depth > MaxDepth) {
            note(branch, tr("nested too deeply"));
            continue;
        }
        // When one test is lost, the later branches can no longer say that it did not match.
        // Carrying them would give their settings to the wrong clients, so they are dropped as
        // well.
        if (lost) {
            note(branch, tr("an earlier test of this condition is not carried"));
            continue;
        }
        QString condition;
        if (!isElse) {
            // Skips the keyword, which is two words for `else if` and one for `if` and `elsif`.
            condition = translate(branch, is(words.value(0), "else") ? 2 : 1, true);
            if (condition.isEmpty()) {
                lost = true;
                continue;
            }
        }
        ClientClass clientClass;
        clientClass.name = QStringLiteral("if-%1").arg(++conditionCount);
        clientClass.declaration = branch;
        // `earlier` never contains `outerTest`; the two meet only here, which keeps the outer test
        // from being repeated for each branch before this one.
        clientClass.test = both(both(outerTest, earlier), condition);
        // Outside the global scope a branch counts only where it stands:
        // the scope asks for its class once the client's subnet is known.
        clientClass.required = kind != GlobalScope && kind != ClassScope;
        if (!isElse)
            earlier = both(earlier, QLatin1String("not (") + condition + QLatin1Char(')'));
        // The statements go into the new class, not into the scope around it, so they are judged
        // by what a client class can hold.
        for (const DhcpdConfigParam *param : branch->params())
            applyParam(param, ClassScope, clientClass.settings);
        const QString test = clientClass.test;
        classIndex.insert(clientClass.name, classes.size());
        classes.append(clientClass);
        // The enclosing scope asks for the class; scopeObject() later writes this list as
        // `require-client-classes`.
        if (clientClass.required)
            settings.requiredClasses.append(clientClass.name);
        const QVector<DhcpdConfigDeclaration *> &inner = branch->declarations();
        for (int j = 0; j < inner.size();) {
            if (is(inner.at(j)->keyword(), "if")) {
                // A nested chain gets the same `kind` and the same scope settings, so its classes
                // are required by the scope itself. The test passed down is this branch's full
                // one, which ties them to this branch.
                j = addConditions(inner, j, kind, settings, test, depth + 1);
                continue;
            }
            note(inner.at(j), tr("a Kea client class holds no such block"));
            ++j;
        }
    }
    // The index of the first sibling after the chain. The callers step on from here, some after
    // taking one off for their own loop increment.
    return i;
}

// Returns true when the statement is dealt with, be it carried, needless or already noted. False
// makes applyParam() write its general note about access rules.
bool KeaConfigExporter::applyPermit(const DhcpdConfigStatement *param, ScopeKind kind, Settings &settings)
{
    const QStringList words = wordsOf(param);
    // `deny` and `ignore` are treated alike: whatever is not `allow` refuses.
    const bool allow = is(words.first(), "allow");
    const QString what = words.mid(1).join(QLatin1Char(' ')).toLower();
    if (what == QLatin1String("booting") && allow)
        return true;
    if (what == QLatin1String("client-updates") && kind != HostScope && kind != ClassScope) {
        // The sense is turned round: `deny client-updates` sets the override to true, `allow
        // client-updates` to false.
        settings.parameters.insert(QStringLiteral("ddns-override-client-update"), !allow);
        return true;
    }
    if (kind != PoolScope)
        return false;
    QString name;
    if (what == QLatin1String("known-clients") || what == QLatin1String("known clients"))
        name = QStringLiteral("KNOWN");
    else if (what == QLatin1String("unknown-clients") || what == QLatin1String("unknown clients"))
        name = QStringLiteral("UNKNOWN");
    else if (what == QLatin1String("all clients") && allow)
        return true;
    else if (words.size() == 4 && is(words.at(1), "members") && is(words.at(2), "of")) {
        name = unquoted(words.at(3));
        // The class must have been read before the pool. True is returned after the note so that
        // no second one follows.
        if (!classIndex.contains(name)) {
            note(param, tr("the class \"%1\" is not among the client classes carried").arg(name));
            return true;
        }
    } else {
        return false;
    }
    (allow ? settings.allowed : settings.denied).append(name);
    return true;
}

// The one class a Kea pool may name: the allowed clients that are not denied.
QString KeaConfigExporter::poolClass(const Settings &settings)
{
    // Without any rule the pool is open and gets no class; a single allowed class can be named
    // directly and needs no helper class.
    if (settings.allowed.isEmpty() && settings.denied.isEmpty())
        return QString();
    if (settings.allowed.size() == 1 && settings.denied.isEmpty())
        return settings.allowed.first();
    // KNOWN and UNKNOWN are complements, so refusing one of them is the same as admitting the
    // other.
    if (settings.allowed.isEmpty() && settings.denied == QStringList{QStringLiteral("UNKNOWN")})
        return QStringLiteral("KNOWN");
    if (settings.allowed.isEmpty() && settings.denied == QStringList{QStringLiteral("KNOWN")})
        return QStringLiteral("UNKNOWN");
    QStringList names;
    QStringList tests;
    for (const QString &name : settings.allowed)
        tests.append(member(name));
    // Allowed A and B with denied C give the test `(member('A') or member('B')) and (not
    // member('C'))` under the name `A or B and not C`. With nothing allowed this starts out empty
    // and both() leaves just the refusals.
    QString test = tests.join(QLatin1String(" or "));
    names.append(settings.allowed.join(QLatin1String(" or ")));
    for (const QString &name : settings.denied) {
        test = both(test, QLatin1String("not ") + member(name));
        names.append(QLatin1String("not ") + name);
    }
    // An empty allowed list put an empty string at the front, which would otherwise start the name
    // with ` and `.
    names.removeAll(QString());
    ClientClass access;
    access.name = names.join(QLatin1String(" and "));
    access.test = test;
    // The name spells out the rules, so pools with the same rules in the same order share one
    // class.
    if (!classIndex.contains(access.name)) {
        classIndex.insert(access.name, classes.size());
        classes.append(access);
    }
    return access.name;
}

// dhcpd ignores such a host's client altogether; Kea drops the packets of
// members of its class DROP.
void KeaConfigExporter::denyHost(const DhcpdConfigDeclaration *declaration)
{
    // Collects one test per host. A readable client identifier replaces a hardware test found
    // before it, and the loop stops at the identifier, so the order of the two lines does not let
    // the hardware address win.
    QString test;
    for (const DhcpdConfigParam *param : declaration->params()) {
        const QStringList words = wordsOf(param);
        if (param->isOption() && is(words.value(1), "dhcp-client-identifier")) {
            const QString id = KeaExpression::literal(words.mid(2).join(QLatin1Char(' ')));
            if (!id.isEmpty())
                test = QLatin1String("option[61].hex == ") + id;
            break;
        }
        if (is(words.value(0), "hardware") && is(words.value(1), "ethernet") && test.isEmpty()) {
            const QString mac = KeaExpression::literal(words.value(2));
            if (!mac.isEmpty())
                test = QLatin1String("pkt4.mac == ") + mac;
        }
    }
    if (test.isEmpty()) {
        note(declaration, tr("a Kea reservation needs a hardware address or a client identifier"));
        return;
    }
    // Hosts with the same test add one term to the class DROP, which buildClasses() writes.
    if (!dropTests.contains(test))
        dropTests.append(test);
}

// Passes no outer scope to scopeObject(), so that nothing is left out as inherited.
QJsonObject KeaConfigExporter::classObject(const ClientClass &clientClass) const
{
    QJsonObject object = scopeObject(clientClass.settings, nullptr);
    object.remove(QStringLiteral("require-client-classes"));
    object.insert(QStringLiteral("name"), clientClass.name);
    QString test = clientClass.test;
    // The test of a `match` class is put together here, not in addClass(), because its subclasses
    // are read later. For the expression M and the values 1 and 2 it is `M == 1 or M == 2`.
    if (!clientClass.match.isEmpty()) {
        QStringList values;
        for (const Subclass &subclass : clientClass.subclasses)
            values.append(clientClass.match + QLatin1String(" == ") + subclass.value);
        test = values.join(QLatin1String(" or "));
    }
    if (!test.isEmpty())
        object.insert(QStringLiteral("test"), test);
    if (clientClass.required)
        object.insert(QStringLiteral("only-if-required"), true);
    const LeaseTimes &times = clientClass.settings.times;
    // A negative time means unset. Unlike a scope, which gets its three times from putTimes()
    // together, a class states just those that the file gives it.
    if (times.defaultTime >= 0)
        object.insert(QStringLiteral("valid-lifetime"), double(times.defaultTime));
    if (times.minTime >= 0)
        object.insert(QStringLiteral("min-valid-lifetime"), double(times.minTime));
    if (times.maxTime >= 0)
        object.insert(QStringLiteral("max-valid-lifetime"), double(times.maxTime));
    return object;
}

// dhcpd's classes first: the tests of the others name them.
QJsonArray KeaConfigExporter::buildClasses() const
{
    QJsonArray list;
    for (bool declared : {true, false}) {
        for (const ClientClass &clientClass : classes) {
            // Classes made from a subclass, a condition or a pool's access rules fail this check
            // and wait for the second pass. Within a pass the order of `classes` is kept.
            const bool isDeclared = clientClass.declaration && is(clientClass.declaration->keyword(), "class");
            if (isDeclared == declared)
                list.append(classObject(clientClass));
        }
    }
    if (!dropTests.isEmpty())
        list.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("DROP")},
                                {QStringLiteral("test"), dropTests.join(QLatin1String(" or "))}});
    return list;
}
