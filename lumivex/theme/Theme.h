#pragma once

// The shared look of every view: colours, the time-of-day bands, category looks, fonts, motion.
#include "lumivex/theme/CategoryLook.h"
#include "lumivex/theme/Color.h"
#include "lumivex/theme/DiurnalBand.h"
#include "lumivex/theme/Fonts.h"
#include "lumivex/theme/Motion.h"
#include "lumivex/theme/ThemeColors.h"
