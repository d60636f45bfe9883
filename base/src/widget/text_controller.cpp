#include "base/src/widget/text_controller.h"
