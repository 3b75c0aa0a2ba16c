/*
 * Moves a form into a container and has it watch the container's resizes.
 */
#include "FMXEmbedding.h"

#include "FMXForm.h"

void EmbedFMXFormInVcl(TFMXForm& form, QWidget& container, bool mobile, int defaultCursor,
                       bool organizerMode)
{
    // The filter is removed from the old parent, so a former container no longer resizes the form.
    if (QWidget* previous = form.parentWidget(); previous && previous != &container)
        previous->removeEventFilter(&form);
    form.setParent(&container);
    form.SetOrganizerMode(organizerMode);
    container.installEventFilter(&form);
    form.setGeometry(0, 0, container.width(), container.height());
    form.show();
    if (!mobile)
        form.SetCursor(defaultCursor);
    form.update();
}
