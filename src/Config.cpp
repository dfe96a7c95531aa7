// Placeholder until the configuration reader lands.
#include "Config.h"
