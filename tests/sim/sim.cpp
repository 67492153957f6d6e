#include "platform/node.h"
