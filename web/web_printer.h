// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's printer: each printed page becomes a PDF file the browser downloads.
#pragma once
#include "printer/page_sink.h"

// The page sink the web build's composition root installs.
extern const PageSink webPageSink;
