#pragma once
// Interpreter thread. The class DropListItems: the item model of a drop list's text, as Ruby
// Hashes, and its Marshal form, the text itself.
#include "ruby/RubyValue.h"

RubyValue DefineDropListItemsClass();
