#include "highscore/DeletePassword.h"

#include "files/AppError.h"
#include "files/DataFolder.h"
#include "highscore/PasswordHash.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <sodium.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace zalindo {

namespace {

/// A settings file larger than this is not ours: it is refused instead of being read.
constexpr qint64 MaxSettingsFileBytes = 64 * 1024;

/// libsodium must be initialised once before use; the result is kept for later calls.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

/// Why the game would not read an existing settings file; nothing when it would (or when there
/// is none).
std::optional<std::string> UnreadableSettings(const QString& file) {
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return std::nullopt;
    if (!info.isFile())
        return "Not a regular file";
    if (info.size() > MaxSettingsFileBytes)
        return "File too large";
    const QSettings settings(file, QSettings::IniFormat);
    switch (settings.status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return "It cannot be read";
    case QSettings::FormatError:
        break;
    }
    return "It is not a valid settings file";
}

/// The outcome of looking in one settings file.
enum class Lookup { Absent, Found, Broken };

Lookup ReadSetting(const QString& file, QString& value) {
    if (file.isEmpty() || !QFileInfo::exists(file))
        return Lookup::Absent;
    if (UnreadableSettings(file))
        return Lookup::Broken;
    QSettings settings(file, QSettings::IniFormat);
    if (!settings.contains(QLatin1String(DeletePasswordKey)))
        return Lookup::Absent;
    const QVariant stored = settings.value(QLatin1String(DeletePasswordKey));
    // The hash holds commas ("m=16384,t=2,p=1"). Qt quotes it when it writes the file, but in a
    // file edited by hand without quotes the INI reader splits it into a list; join it back.
    if (stored.typeId() == QMetaType::QStringList)
        value = stored.toStringList().join(QLatin1Char(','));
    else
        value = stored.toString();
    return Lookup::Found;
}

} // namespace

QString UserSettingsFile() {
    // Where the game keeps all its files in one folder of the player's (Windows), the settings
    // go there too.
    if (const std::optional<std::filesystem::path> folder = SettingsFolder())
        return QDir::fromNativeSeparators(QString::fromStdU16String(folder->u16string())) +
               QStringLiteral("/zalindo.conf");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zalindo/zalindo.conf");
}

SettingsLocations DefaultSettingsLocations() {
    SettingsLocations locations;
    locations.userFile = UserSettingsFile();
    // Shipped beside the program where the program's files lie together (Windows).
    if (const std::optional<std::filesystem::path> folder = ShippedFolder())
        locations.shippedFiles << QDir::fromNativeSeparators(
            QString::fromStdU16String((*folder / "zalindo.conf").u16string()));
#ifdef ZALINDO_INSTALLED_SETTINGS
    locations.shippedFiles << QStringLiteral(ZALINDO_INSTALLED_SETTINGS);
#endif
#ifdef ZALINDO_SOURCE_SETTINGS
    locations.shippedFiles << QStringLiteral(ZALINDO_SOURCE_SETTINGS);
#endif
    return locations;
}

DeletePassword::DeletePassword(SettingsLocations locations) : m_locations(std::move(locations)) {}

std::optional<std::string> DeletePassword::storedHash() const {
    QString value;
    Lookup found = ReadSetting(m_locations.userFile, value);
    for (const QString& shipped : m_locations.shippedFiles) {
        if (found != Lookup::Absent)
            break;
        found = ReadSetting(shipped, value);
    }
    if (found != Lookup::Found)
        return std::nullopt;
    const std::string hash = value.toStdString();
    if (!IsUsableDeleteHash(hash))
        return std::nullopt;
    return hash;
}

bool DeletePassword::matches(const QString& typed) const {
    if (typed.isEmpty() || !SodiumReady())
        return false;
    const std::optional<std::string> hash = storedHash();
    if (!hash)
        return false;
    // crypto_pwhash_str_verify reads a zero-terminated string from a buffer of STRBYTES;
    // IsUsableDeleteHash has already bounded the length.
    std::array<char, crypto_pwhash_STRBYTES> buffer{};
    hash->copy(buffer.data(), buffer.size() - 1);
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(buffer.data(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

void StoreDeletePassword(const QString& settingsFile, std::string_view password, HashCost cost) {
    if (password.empty())
        throw AppError("The password must not be empty");
    const QFileInfo info(settingsFile);
    // Messages name the file and folder as the system writes them (backslashes on Windows).
    const std::string shownFile = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
    // Writing the setting would rewrite the whole file, dropping what the INI reader could not
    // make sense of: a file the game cannot read is left for the player to mend.
    if (const std::optional<std::string> reason = UnreadableSettings(settingsFile))
        throw AppError("Cannot open file \"" + shownFile + "\". " + *reason +
                       "; it was left unchanged");
    if (!SodiumReady())
        throw AppError("The password library could not be initialised");
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), cost.opsLimit,
                          cost.memLimit) != 0)
        throw AppError("Out of memory while hashing the password");

    if (!QDir().mkpath(info.absolutePath()))
        throw AppError("Cannot create folder \"" +
                       QDir::toNativeSeparators(info.absolutePath()).toStdString() + "\"");
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QLatin1String(DeletePasswordKey), QString::fromLatin1(hash.data()));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw AppError("Cannot create file \"" + shownFile + "\"");
}

} // namespace zalindo
