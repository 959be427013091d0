#pragma once
// InteractiveObject is declared with DisplayObject; this header exists so it can be included by
// its own name.
#include "runtime/DisplayObject.h"
