/* Texts shown whole whatever the platform's fonts: the frame's About box and the workbench's
   rows fit their texts to their controls with it. */
#ifndef TEXTFIT_H
#define TEXTFIT_H
#include <windows.h>

/* When cText (NULL: the control's own text), measured in a static's or single-line edit's
   font, does not fit where the control shows it, the control gets the largest font of that
   face and weight in which it fits. A text that fits keeps its font, and so does one that no
   readable size fits. The fonts chosen are made once and last the run: every control that
   needs the same size later gets the same handle. */
void TextFit(HWND hControl, const char *cText);

#endif
