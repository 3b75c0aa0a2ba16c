#pragma once

#include "ServerSettings.h"

#include <QString>
#include <vector>

// The station's download of a published project against curl's on the same file and link, one
// after the other in turns: the station's file-store client (TTarvionCloud, as the exam run
// downloads) and libcurl alone, a fresh connection each time as the station makes one, both
// into memory (curl into a buffer reused from turn to turn).
struct TDownloadComparison
{
    qint64 Bytes = 0;
    std::vector<double> StationMBps; // megabytes (10^6 bytes) a second, one per turn
    std::vector<double> CurlMBps;
    QString Failure; // empty when every turn got the whole file
};

TDownloadComparison CompareDownloads(const TCloudSettings& settings, const QString& folder,
                                     const QString& file, qint64 bytes, int turns);
