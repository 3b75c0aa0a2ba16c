#pragma once

#include <QString>
#include <QtGlobal>

// The station's settings of the current user (see OpenPollarisSettings for where they live):
//   Interface: LanguageIndex, ExportedResultImagesWidth, ExportedResultImagesQuality (integers)
//   Update:    InstallPath (string), RefusedVersion (unsigned integer)
//   Start:     Organizer, ExKey (strings)
// Every access opens the settings, does one read or write and closes them again.
class TPollarisRegistry
{
public:
    // 0 English, 1 Azerbaijani, 2 Russian, 3 Turkish; a missing value or one outside 0 to 3
    // reads as English.
    qint32 LanguageIndex() const;
    void SetLanguageIndex(qint32 value);
    // A missing or stored 0 reads as 1024.
    qint32 ExportedResultImagesWidth() const;
    void SetExportedResultImagesWidth(qint32 value);
    // A missing or stored 0 reads as 80.
    qint32 ExportedResultImagesQuality() const;
    void SetExportedResultImagesQuality(qint32 value);
    // The station's folder with a trailing separator; written at every start, read by the
    // updater.
    QString InstallPath() const;
    void SetInstallPath(const QString& value);
    // The published version the updater last refused because its signature or its version
    // record did not hold; 0 when none. The station offers no update up to it, so that a
    // refused version comes up again only when a newer one is published.
    quint32 RefusedVersion() const;
    void SetRefusedVersion(quint32 value);
    QString Organizer() const;
    void SetOrganizer(const QString& value);
    QString ExKey() const;
    void SetExKey(const QString& value);

    // Deletes the subkey (with everything in it) when it exists.
    void DeleteKey(const QString& key);
};

constexpr qint32 DefaultExportedResultImagesWidth = 1024;
constexpr qint32 DefaultExportedResultImagesQuality = 80;
