#pragma once

#include <quenarde/util/UClassFuncoes.h>
