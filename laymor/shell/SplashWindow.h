// The marker program's splash: a picture of laymor_res centred on the screen in a window
// without a title, for a few seconds; a key or a left click closes it at once.
#pragma once

#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

// The display time of a splash of that many seconds: at most 30 seconds.
int SplashDuration(int seconds);

// Shows picture bitmapId of the module and returns when the splash has closed (its time
// passed, a key or a click). A missing picture shows nothing and returns at once.
void ShowSplash(int bitmapId, int seconds, platform::ResModule module);

// The splash standing now, or null.
platform::Window* StandingSplash();

}  // namespace laymor
