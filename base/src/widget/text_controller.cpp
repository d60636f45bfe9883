#include "text_controller.h"
