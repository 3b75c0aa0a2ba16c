#pragma once

class QWidget;
class TFMXForm;

// Shows the form inside the container: the container becomes its parent, the form fills it
// (and keeps filling it when it is resized), is shown and repainted; unless mobile, the form's
// cursor becomes defaultCursor. Every change of what a container shows passes through here.
void EmbedFMXFormInVcl(TFMXForm& form, QWidget& container, bool mobile, int defaultCursor,
                       bool organizerMode);
