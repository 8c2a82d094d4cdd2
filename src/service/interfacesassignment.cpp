/*
 * Finds, reads and replaces the assignment of one shell variable in a single line of text, without
 * running a shell. read() skips blanks and an optional export, matches the variable and hands the
 * rest to readWord(), which undoes the quoting and moves the index past the value. rewrite() takes
 * the two offsets from read() and puts value() between the untouched text before and after them.
 * isSelfContained() is a separate, coarser scan of the whole line that follows quotes and
 * parentheses. Apart from regular expressions compiled on first use, no state is kept between
 * calls.
 */
#include "service/interfacesassignment.h"

#include <QRegularExpression>

static bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Characters that end an unquoted word.
static bool endsWord(QChar c)
{
    return isBlank(c) || QStringView(u";&|<>()").contains(c);
}

static bool isNameCharacter(QChar c)
{
    // isLetterOrNumber() alone also accepts letters such as é, which a shell name cannot hold,
    // hence the ASCII bound.
    return c == QLatin1Char('_') || (c.unicode() < 0x80 && c.isLetterOrNumber());
}

// Whether the variable is named as a word of its own anywhere on `line`.
static bool namesTheVariable(const QString &line, const QString &name)
{
    // A hit counts when neither neighbour could belong to a name: in MYINTERFACESv4 the Y before
    // it rules the hit out, and the search goes on one character later.
    for (int at = line.indexOf(name); at >= 0; at = line.indexOf(name, at + 1)) {
        const int end = at + name.size();
        if ((at == 0 || !isNameCharacter(line.at(at - 1))) && (end == line.size() || !isNameCharacter(line.at(end))))
            return true;
    }
    return false;
}

// The word starting at `i`, as the shell reads the value of an assignment;
// false at anything whose value is not in the line itself (an expansion, a
// glob or tilde, a quote or continuation into the next line).
static bool readWord(const QString &line, int &i, QString *word)
{
    const int size = line.size();
    while (i < size && !endsWord(line.at(i))) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 == size)
                return false;
            *word += line.at(i + 1);
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            // Between single quotes the shell gives no character a meaning, not even a backslash,
            // so the text is copied up to the next quote.
            const int close = line.indexOf(c, i + 1);
            if (close < 0)
                return false;
            *word += QStringView(line).mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i == size)
                    return false;
                const QChar d = line.at(i);
                if (d == QLatin1Char('"'))
                    break;
                if (d == QLatin1Char('$') || d == QLatin1Char('`'))
                    return false;
                // Inside double quotes a backslash only quotes these.
                if (d == QLatin1Char('\\') && i + 1 < size && QStringView(u"$`\"\\").contains(line.at(i + 1)))
                    ++i;
                else if (d == QLatin1Char('\\') && i + 1 == size)
                    return false;
                *word += line.at(i);
            }
            ++i;
        } else if (QStringView(u"$`~*?[").contains(c)) {
            return false;
        } else {
            *word += c;
            ++i;
        }
    }
    // Adjacent pieces have been joined: a"b c"'d' gives the one word ab cd. An empty value
    // succeeds too, with `i` left where it was.
    return true;
}

// The out parameters are written on Exact alone; on the other results they keep what the caller
// put there. The offsets include the quotes: in `export INTERFACESv4="eth0 eth1" # lan` the value
// starts at 20 and ends at 31, just after the closing quote.
InterfacesAssignment::Reading InterfacesAssignment::read(const QString &line, QStringList *names, int *valueStart,
                                                         int *valueEnd, const QString &variable)
{
    int i = 0;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    // The blank after the six letters is required, so a name such as exported is not cut in two.
    if (QStringView(line).mid(i).startsWith(QLatin1String("export")) && i + 6 < line.size()
        && isBlank(line.at(i + 6))) {
        i += 6;
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
    }
    const QString key = variable + QLatin1Char('=');
    if (!QStringView(line).mid(i).startsWith(key)) {
        // A line that mentions the variable elsewhere, such as `true; INTERFACESv4=eth0`, may
        // still set it, so it is reported and not passed over. A line that starts with # is dead
        // whatever it mentions.
        const bool comment = i == line.size() || line.at(i) == QLatin1Char('#');
        return !comment && namesTheVariable(line, variable) ? Unreadable : NoAssignment;
    }
    const int start = i + key.size();
    int end = start;
    QString word;
    if (!readWord(line, end, &word))
        return Unreadable;
    // Only a comment may follow: a word after it makes the assignment the
    // environment of a command, anything else is a command of its own.
    int rest = end;
    while (rest < line.size() && isBlank(line.at(rest)))
        ++rest;
    // A # directly behind the value has already been taken into the word by readWord(), as the
    // shell does it; a comment needs a blank before it.
    if (rest < line.size() && (rest == end || line.at(rest) != QLatin1Char('#')))
        return Unreadable;
    // Compiled once: a file may hold many assignments.
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n]+"));
    // SkipEmptyParts makes an empty or blank value an empty list, not a list of one empty name.
    if (names)
        *names = word.split(separators, Qt::SkipEmptyParts);
    if (valueStart)
        *valueStart = start;
    if (valueEnd)
        *valueEnd = end;
    return Exact;
}

bool InterfacesAssignment::isSelfContained(const QString &line)
{
    // The keyword has to be followed by a blank, a semicolon or the end, so a command like format
    // is not taken for the keyword for.
    static const QRegularExpression compound(
        QStringLiteral("^[ \\t]*(if|then|else|elif|fi|case|esac|while|until|for|do|done|function|[{}()!])([ \\t;]|$)"));
    if (compound.match(line).hasMatch())
        return false;
    const int size = line.size();
    int depth = 0; // of $( and (
    bool wordStart = true;
    for (int i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('#') && wordStart)
            break;
        // Set before the branches below move `i`: a quote is no word end, so a # right behind a
        // closing quote does not start a comment.
        wordStart = endsWord(c);
        if (c == QLatin1Char('\\')) {
            if (++i == size)
                return false;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            i = line.indexOf(c, i + 1);
            if (i < 0)
                return false;
        } else if (c == QLatin1Char('"')) {
            for (++i; i < size && line.at(i) != QLatin1Char('"'); ++i) {
                if (line.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            // A backslash as the last character moves `i` to size + 1, so a test for equality
            // would miss it.
            if (i >= size)
                return false;
        } else if (c == QLatin1Char('<') && i + 1 < size && line.at(i + 1) == QLatin1Char('<')) {
            return false;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    return depth == 0;
}

QString InterfacesAssignment::rewrite(const QString &line, const QStringList &names, const QString &variable)
{
    int start = 0;
    int end = 0;
    // Without an exact reading there is no value range to replace; the old line is then dropped as
    // a whole, with its trailing text.
    if (read(line, nullptr, &start, &end, variable) != Exact)
        return InterfacesAssignment::line(names, variable);
    return line.left(start) + value(names) + line.mid(end);
}

QString InterfacesAssignment::line(const QStringList &names, const QString &variable)
{
    return variable + QLatin1Char('=') + value(names);
}

QString InterfacesAssignment::value(const QStringList &names)
{
    // Nothing is escaped here, so the names have to pass isWritableName() beforehand. An empty
    // list gives a bare pair of quotes.
    return QLatin1Char('"') + names.join(QLatin1Char(' ')) + QLatin1Char('"');
}

bool InterfacesAssignment::isWritableName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._:@-]+$"));
    return allowed.match(name).hasMatch();
}

QString InterfacesAssignment::printable(const QString &name)
{
    QString shown;
    for (const QChar c : name) {
        // Works on UTF-16 units, and the width of 2 is a minimum: a tab becomes \x09, é becomes
        // \xe9, the euro sign \x20ac.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            shown += c;
        else
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return shown;
}
