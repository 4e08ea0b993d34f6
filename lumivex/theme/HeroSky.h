#pragma once

// The sky's computations: looks by hour, layout, the shader's packed buffers.
#include "lumivex/theme/HeroSkyUniforms.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/theme/SkyLook.h"
#include "lumivex/theme/SkyObjects.h"
#include "lumivex/theme/SkyScene.h"
