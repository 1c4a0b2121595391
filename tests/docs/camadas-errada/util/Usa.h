#pragma once

#include <quenarde/domain/Regra.h>
