#include "DptTestModel.h"
