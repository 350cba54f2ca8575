// Fuzzing entry for the settings stores and their file format.

#include "fuzzapplication.h"
#include "fuzzentries.h"

#include "folcompilesettings.h"
#include "foliniformat.h"
#include "foloptions.h"
#include "folprojectsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <memory>

namespace {

// Calls read with every id of the enumeration.
template <typename Key, typename Read> void forEachKey(Read read)
{
    const QMetaEnum keys = QMetaEnum::fromType<Key>();
    for (int i = 0; i < keys.keyCount(); ++i)
        read(Key(keys.value(i)));
}

void readEveryValue(const FOLSettings &store)
{
    forEachKey<FOLSettings::BoolKey>([&](auto id) { store.boolValue(id); });
    forEachKey<FOLSettings::IntKey>([&](auto id) { store.intValue(id); });
    forEachKey<FOLSettings::RealKey>([&](auto id) { store.realValue(id); });
    forEachKey<FOLSettings::StringKey>([&](auto id) { store.stringValue(id); });
    forEachKey<FOLSettings::ColorKey>([&](auto id) { store.colorValue(id).name(); });
    forEachKey<FOLSettings::FontKey>([&](auto id) { store.fontValue(id).toString(); });
    forEachKey<FOLSettings::CharFormatKey>([&](auto id) { store.charFormatValue(id).properties(); });
    forEachKey<FOLSettings::BlockFormatKey>([&](auto id) { store.blockFormatValue(id).tabPositions(); });
    forEachKey<FOLSettings::IntListKey>([&](auto id) { store.intListValue(id); });
}

} // namespace

int fuzzSettingsValues(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    if (size < 1)
        return 0;
    const QByteArray text = fuzzBytes(data + 1, size - 1);

    // The reader on its own, and what it makes of its own writing.
    FOLIniFormat::parse(FOLIniFormat::compose(FOLIniFormat::parse(text)));

    // Each input in a folder of its own: QSettings keeps one cached file per path.
    QTemporaryDir temp;
    if (!temp.isValid())
        return 0;
    const QString project = temp.filePath(QStringLiteral("Fuzz.folia"));
    std::unique_ptr<FOLSettings> store;
    QString file;
    switch (data[0] % 3) {
    case 0:
        file = temp.filePath(QStringLiteral("Fuzz.prefs"));
        break;
    case 1:
        file = FOLProjectSettings::settingsFilePath(project);
        break;
    default:
        file = FOLCompileSettings::settingsFilePath(project);
        break;
    }
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return 0;
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return 0;
    }
    switch (data[0] % 3) {
    case 0:
        store = std::make_unique<FOLOptions>(file);
        break;
    case 1:
        store = std::make_unique<FOLProjectSettings>(file);
        break;
    default:
        store = std::make_unique<FOLCompileSettings>(project);
        break;
    }
    readEveryValue(*store);

    // What the store holds goes out and comes back as an import would.
    const QString exported = temp.filePath(QStringLiteral("exported.prefs"));
    if (store->exportToFile(exported)) {
        store->importFromFile(exported);
        readEveryValue(*store);
    }
    // The same bytes as a file being imported.
    const QString imported = temp.filePath(QStringLiteral("imported.prefs"));
    QFile in(imported);
    if (in.open(QIODevice::WriteOnly) && in.write(text) == text.size()) {
        in.close();
        store->importFromFile(imported);
        readEveryValue(*store);
    }
    return 0;
}
