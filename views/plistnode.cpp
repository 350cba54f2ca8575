/*
 * Answers lookups in a property list tree without ever failing loudly: a null node, a wrong kind,
 * a missing key or a bad index gives null or an invalid value, so lookups can be chained and
 * tested once at the end.
 */
#include "plistnode.h"

PlistNode::~PlistNode() = default;

const PlistDictionary *PlistNode::asDictionary(const PlistNode *node)
{
    // The cast is unchecked and rests on the kind tag, which each node class passes to the base
    // constructor for itself.
    return node && node->kind() == Dictionary ? static_cast<const PlistDictionary *>(node) : nullptr;
}

const PlistArray *PlistNode::asArray(const PlistNode *node)
{
    return node && node->kind() == Array ? static_cast<const PlistArray *>(node) : nullptr;
}

QVariant PlistNode::valueOf(const PlistNode *node)
{
    return node && node->kind() == Value ? static_cast<const PlistValue *>(node)->value() : QVariant();
}

void PlistDictionary::insert(const QString &key, std::unique_ptr<PlistNode> node)
{
    // Replacing a child deletes the old one with its subtree, so pointers got earlier from node()
    // for this key dangle.
    m_children[key] = std::move(node);
}

QStringList PlistDictionary::keys() const
{
    QStringList keys;
    keys.reserve(count());
    for (const auto &entry : m_children)
        keys.append(entry.first);
    return keys;
}

PlistNode *PlistDictionary::node(const QString &key) const
{
    const auto it = m_children.find(key);
    return it == m_children.end() ? nullptr : it->second.get();
}

QVariant PlistDictionary::value(const QString &key) const
{
    return valueOf(node(key));
}

QString PlistDictionary::stringValue(const QString &key) const
{
    // An invalid value converts to an empty string, so a missing key and an empty text look alike
    // here.
    return value(key).toString();
}

QByteArray PlistDictionary::byteArrayValue(const QString &key) const
{
    return value(key).toByteArray();
}

PlistNode *PlistArray::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_children[size_t(index)].get();
}
