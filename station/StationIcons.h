#pragma once

#include <QIcon>
#include <QPixmap>

// The station's pictures, drawn rather than loaded so that they scale to any size.

// The flag of a language of the language box (0 English, 1 Azerbaijani, 2 Russian, 3 Turkish);
// a plain field for a language added later.
QIcon FlagIcon(int language);
// A magnifying glass: the search button.
QIcon SearchIcon();
// A paper plane: the button that sends the entry proposal.
QIcon SendIcon();
// An arrow to the left: the back buttons of the title panels.
QIcon BackIcon();
// The station's logo on the start card.
QPixmap LogoPixmap(int height);
