#pragma once
// Theme files to and from a folder of pictures with a theme.json manifest
// ({"ThemeName",…,"files":[{"Location","FileName","Comment"}]}).

#include <QString>

namespace qm::packers {

bool PackTheme(const QString &folder, const QString &outFile, QString *error);
bool UnpackTheme(const QString &themeFile, const QString &folder, QString *error);

}  // namespace qm::packers
