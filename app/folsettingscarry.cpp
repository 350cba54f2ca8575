#include "folsettingscarry.h"

#include "foliniformat.h"
#include "folsettings.h"

#include <QFile>
#include <QStringList>

namespace {

// Makes the store hold exactly values, touching only the keys that differ,
// so that a store already holding them has nothing left to write.
void holdOnly(QSettings *settings, const QSettings::SettingsMap &values)
{
    const QStringList keys = settings->allKeys();
    for (const QString &key : keys) {
        if (!values.contains(key))
            settings->remove(key);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant held = settings->contains(it.key()) ? settings->value(it.key()) : QVariant();
        if (!FOLSettingsCarry::sameValue(it.key(), held, it.value()))
            settings->setValue(it.key(), it.value());
    }
}

} // namespace

QSettings::SettingsMap FOLSettingsCarry::keysOnDisk(const QString &fileName, bool *read)
{
    *read = true;
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (file.size() > FOLIniFormat::maximumFileSize || !file.open(QIODevice::ReadOnly)) {
        *read = false;
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *read = false;
        return {};
    }
    return FOLIniFormat::parse(bytes);
}

bool FOLSettingsCarry::sameValue(const QString &key, const QVariant &one, const QVariant &other)
{
    if (one.isValid() != other.isValid())
        return false;
    return !one.isValid() || FOLIniFormat::compose({{key, one}}) == FOLIniFormat::compose({{key, other}});
}

bool FOLSettingsCarry::carry(FOLSettings *from, FOLSettings *to, QString *error)
{
    QSettings::SettingsMap held;
    const QStringList keys = from->allKeys();
    for (const QString &key : keys)
        held.insert(key, from->value(key));
    // A file that cannot be read is left as it is: the old store is not
    // made to write what it guessed.
    bool read = false;
    const QSettings::SettingsMap left = keysOnDisk(from->fileName(), &read);
    if (read)
        holdOnly(from, left);
    holdOnly(to, held);
    if (to->sync())
        return true;
    if (error)
        *error = to->lastError();
    return false;
}
