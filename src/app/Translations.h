#pragma once

#include <QString>

// Qt's own texts - the standard buttons of every question, the file, print, page set-up, font and
// colour dialogs - in Chinese, whatever the machine's locale. The catalogue comes from Qt's
// translations folder (Debian's qt6-translations-l10n).
namespace Translations {

// Installs the catalogue on the application, once. False, changing nothing, when it is missing.
bool installQtChinese();
// Takes the catalogue off again.
void removeQtChinese();
// Where the catalogue is looked for, for the message that names what is missing.
QString qtChineseFile();

} // namespace Translations
