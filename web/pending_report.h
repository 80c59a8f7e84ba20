// SPDX-License-Identifier: GPL-2.0-or-later
// A printed page that has not gone out yet, as the page sees it: how long until the idle flush
// sends it, and sending it at once when the page is hidden or left (a download started later
// would be lost with the page) or when its button asks. Both run on the page's main thread, so
// the file is handed to the page inside the event that asked for it.
#pragma once

extern "C" {
// Seconds until the pending page goes out (0 when due), or -1 when no page holds unsent output.
double heliox_report_pending();
// Sends the pending page now, as the idle flush would once its ten seconds had passed; nothing
// when no page is pending or a print is running into it (the idle flush then sends it).
void heliox_send_report();
}
