#ifndef BINARYPLISTREADER_H
#define BINARYPLISTREADER_H

#include "plistnode.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Reads a binary property list ("bplist00": header, objects, offset table and a
// 32-byte trailer, numbers big-endian) into a tree of dictionaries, arrays and
// plain values. Objects it does not convert (dates, UIDs, odd-sized numbers,
// undefined markers) become invalid values; a file that is not a property list
// as a whole gives null.
//
// The files come from outside (web archives saved by other programs): the
// reader trusts no count, offset or reference in them. A file that claims more
// than it holds, refers in a circle, nests deeper or expands to more nodes than
// the limits below gives null, so that no file can crash it, hang it or make
// it exhaust memory.
std::unique_ptr<PlistNode> readBinaryPlist(const QString &path);
std::unique_ptr<PlistNode> readBinaryPlistData(const QByteArray &data);

namespace BinaryPlistLimits {
// Larger files are not read.
constexpr qint64 MaximumFileSize = 128 * 1024 * 1024;
constexpr int MaximumObjects = 1000000;
// Nodes of the tree, counted as they are made: shared containers expand.
constexpr int MaximumNodes = 1000000;
constexpr int MaximumDepth = 512;
} // namespace BinaryPlistLimits

#endif // BINARYPLISTREADER_H
