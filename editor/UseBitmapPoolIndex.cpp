/*
 * Defines one global, writable flag that starts out as true.
 */
#include "editor/UseBitmapPoolIndex.h"

bool UseBitmapPoolIndex = true;
