#ifndef PLISTNODE_H
#define PLISTNODE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

// A property list as a tree: dictionaries, arrays and plain values. The reader
// (binaryplistreader.h) builds it and hands the root to the caller, who owns
// the whole tree; each container owns its children. The three node classes
// are one family and live together here.
class PlistDictionary;
class PlistArray;

class PlistNode
{
public:
    enum Kind { Value = 1, Dictionary = 2, Array = 3 };

    virtual ~PlistNode();

    PlistNode(const PlistNode &) = delete;
    PlistNode &operator=(const PlistNode &) = delete;

    // Check it before treating a node as a dictionary or an array.
    int kind() const { return m_kind; }

    // The node as a dictionary or an array; null for a null node or another kind.
    static const PlistDictionary *asDictionary(const PlistNode *node);
    static const PlistArray *asArray(const PlistNode *node);
    // The value of a plain node; invalid for a null node or a container.
    static QVariant valueOf(const PlistNode *node);

protected:
    explicit PlistNode(Kind kind) : m_kind(kind) {}

private:
    const Kind m_kind;
};

// A number, string, data, boolean, or an invalid value for anything the reader
// does not convert.
class PlistValue : public PlistNode
{
public:
    explicit PlistValue(const QVariant &value = QVariant()) : PlistNode(Value), m_value(value) {}

    QVariant value() const { return m_value; }

private:
    QVariant m_value;
};

// Children by key string, one per key, ordered by key.
class PlistDictionary : public PlistNode
{
public:
    PlistDictionary() : PlistNode(Dictionary) {}

    // Replaces any child under the key.
    void insert(const QString &key, std::unique_ptr<PlistNode> node);

    int count() const { return int(m_children.size()); }
    QStringList keys() const;
    // Null when there is no such key.
    PlistNode *node(const QString &key) const;
    // The value of a plain child; invalid for a missing key or a container.
    QVariant value(const QString &key) const;
    // The plain child's value as text or bytes; empty when there is none.
    QString stringValue(const QString &key) const;
    QByteArray byteArrayValue(const QString &key) const;

private:
    std::map<QString, std::unique_ptr<PlistNode>> m_children;
};

// Children in order.
class PlistArray : public PlistNode
{
public:
    PlistArray() : PlistNode(Array) {}

    void append(std::unique_ptr<PlistNode> node) { m_children.push_back(std::move(node)); }

    int count() const { return int(m_children.size()); }
    // Null outside 0 .. count - 1.
    PlistNode *at(int index) const;

private:
    std::vector<std::unique_ptr<PlistNode>> m_children;
};

#endif // PLISTNODE_H
