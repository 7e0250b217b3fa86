#include "PointerTestSupport.h"
