#include "support/DptTestModel.h"
