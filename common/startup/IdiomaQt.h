#pragma once
// The language and formats of Qt's own windows (the file, print, colour and
// font dialogs, the standard buttons, the calendar): Spanish, as the rest of
// the program, whatever the machine's locale is.

// Sets Qt's default locale to the program's (fw::FijarLocaleQtRegional) and
// installs Qt's Spanish translations once. False when the translations are
// not installed (package qt6-translations-l10n): this is logged and Qt's
// dialogs then speak English.
bool InstalarIdiomaQt();
