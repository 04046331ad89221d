/*
 * Defines the global switch, on until a BitmapPoolIndexOffScope clears it.
 */
#include "core/UseBitmapPoolIndex.h"

bool UseBitmapPoolIndex = true;
