#pragma once

// The conversions live in app/Encoding.h, under the form, since every text of
// the program goes through them; this name is kept for the front end's
// includes until they are changed over.
#include "app/Encoding.h"
