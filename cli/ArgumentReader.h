#pragma once

#include <QString>
#include <QStringList>

namespace cliargs {

// Walks the arguments of one command: options with a value ("--site US" or "--site=US") and
// positional words.
class Reader
{
public:
    explicit Reader(const QStringList& arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_index >= m_arguments.size(); }

    // The next argument; for an option its name and, when written with "=", its value.
    void next(QString* name, QString* inlineValue, bool* hasInline)
    {
        const QString argument = m_arguments.at(m_index++);
        const int equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        *hasInline = equals > 0;
        *name = *hasInline ? argument.left(equals) : argument;
        *inlineValue = *hasInline ? argument.mid(equals + 1) : QString();
    }

    bool value(const QString& name, const QString& inlineValue, bool hasInline, QString* value, QString* error)
    {
        if (hasInline) {
            *value = inlineValue;
            return true;
        }
        if (atEnd()) {
            *error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        *value = m_arguments.at(m_index++);
        return true;
    }

private:
    const QStringList& m_arguments;
    int m_index = 0;
};

inline bool isOption(const QString& argument)
{
    return argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
}

} // namespace cliargs
