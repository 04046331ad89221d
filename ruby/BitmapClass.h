#pragma once
// The Ruby classes BitmapData and Bitmap: a Bitmap owns one GDI+ bitmap (shared with the
// BitmapData of a lock while it lasts); a BitmapData is the locked pixels of one lock.
// Interpreter thread, but for the flag.
#include <memory>

#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class Bitmap;
}

// Process-wide, initially set: while set, a Bitmap that Marshal stores may be written as a
// reference into the engine's bitmap pool. Any thread.
void SetBitmapPoolReferencesAllowed(bool allowed);
bool BitmapPoolReferencesAllowed();

void DefineBitmapDataClass(RubyInterpreterHost& host);
void DefineBitmapClass(RubyInterpreterHost& host);

// The image of a Bitmap object; null for anything else and for an object without an image.
Gdiplus::Bitmap* RubyBitmapArg(RubyValue value);
// A new Bitmap object holding a copy of the whole image in its own pixel format.
RubyValue NewRubyBitmap(const Gdiplus::Bitmap& image);

// A new BitmapData holding a lock of the whole image for reading and writing; an empty one when
// the lock fails.
RubyValue LockBitmapData(const std::shared_ptr<Gdiplus::Bitmap>& bitmap);
// Ends the lock a BitmapData holds on the bitmap; anything else does nothing.
void UnlockBitmapData(RubyValue data, const Gdiplus::Bitmap* bitmap);
