// Start-up and shutdown of the media side: the platform, the window in the
// desktop's depth, colours, bitmaps, layout, caption and icon.
#pragma once

// Called once by start-up, after the options are parsed.
void start_media(const int table[16][3]);
// Called once at shutdown.
void stop_media();
