#ifndef FOLNAMETABLE_H
#define FOLNAMETABLE_H

#include <initializer_list>
#include <QString>
#include <vector>

// A fixed table of (value, name) pairs by which an enumeration is stored as
// text. Lookups go in row order; a value or a name that has no row gives the
// table's default, so that a file from elsewhere never stops a reader.
class FOLNameTable
{
public:
    struct Row
    {
        int value;
        const char *name;
    };

    FOLNameTable(std::initializer_list<Row> rows, int defaultValue);

    QString name(int value) const;
    bool hasName(int value) const;
    int value(const QString &name) const;
    int defaultValue() const { return m_defaultValue; }

private:
    std::vector<Row> m_rows;
    int m_defaultValue;
};

#endif // FOLNAMETABLE_H
