#pragma once

// Qt's own Russian texts (Debian package qt6-translations-l10n): the standard buttons, the file dialogs,
// the edits' context menus and the command line's help. The program's own texts are not translated.
class QtTranslations {
public:
    // Installs Qt's Russian translation from Qt's translations folder into the running application;
    // false when it is not there.
    static bool install();
};
