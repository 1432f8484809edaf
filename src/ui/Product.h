// The product's name, version and web site, in one place.
#pragma once

#include <QString>

namespace kestrun::product {

inline const QString kName = QStringLiteral("Kestrun");
inline const QString kVersion = QStringLiteral("3.3");
inline const QString kMaker = QStringLiteral("ZPX");
inline const QString kWebSite = QStringLiteral("https://www.kestrun.example");
// Build date "MM/DD/YYYY", set by the build.
inline const QString kBuildDate = QStringLiteral(KESTRUN_BUILD_DATE);

// "Kestrun 3.3": the desktop window's caption.
inline QString title() {
    return kName + QLatin1Char(' ') + kVersion;
}

// "Version: 3.3 (12/24/1999)": the version item of the main window's menu.
inline QString versionCaption() {
    return QStringLiteral("Version: ") + kVersion + QStringLiteral(" (") + kBuildDate +
           QLatin1Char(')');
}

}  // namespace kestrun::product
