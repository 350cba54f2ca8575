/*
 * Searches a small table from the front, from value to name or back, so the first row wins where
 * one occurs twice.
 */
#include "folnametable.h"

FOLNameTable::FOLNameTable(std::initializer_list<Row> rows, int defaultValue)
    : m_rows(rows), m_defaultValue(defaultValue)
{}

QString FOLNameTable::name(int value) const
{
    for (const Row &row : m_rows) {
        if (row.value == value)
            return QLatin1String(row.name);
    }
    // Reached only when the value has no row; if the default has none either, the name is empty.
    for (const Row &row : m_rows) {
        if (row.value == m_defaultValue)
            return QLatin1String(row.name);
    }
    return QString();
}

bool FOLNameTable::hasName(int value) const
{
    for (const Row &row : m_rows) {
        if (row.value == value)
            return true;
    }
    return false;
}

int FOLNameTable::value(const QString &name) const
{
    for (const Row &row : m_rows) {
        if (name == QLatin1String(row.name))
            return row.value;
    }
    return m_defaultValue;
}
