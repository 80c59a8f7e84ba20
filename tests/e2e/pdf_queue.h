// SPDX-License-Identifier: GPL-2.0-or-later
// A private CUPS scheduler with the PDF queue of scripts/cups-pdf-queue, and the PDFs it
// writes turned back into images, for the tests that print for real.
#pragma once
#include <cups/cups.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_harness.h"

// The source folder, where scripts/cups-pdf-queue lives.
#ifndef HELIOX_SOURCE_DIR
#error "HELIOX_SOURCE_DIR must name the source folder"
#endif

inline std::string settingOf(const std::string& lines, const std::string& key) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// Points libcups (which keeps the server name once read) at a scheduler.
inline void useServer(const std::string& server) {
    setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(nullptr);
}

// A private scheduler with the PDF queue. The scheduler is this process's own child
// (`cups-pdf-queue serve`, which becomes `cupsd -f`) with a parent-death signal, so it ends with
// the test process however that ends; `cups-pdf-queue queue` then waits for it to answer and adds
// the queue. Its state folder lies in the test process's run folder.
struct PdfQueue {
    std::string dir, server, pdfDir, queue, failure;
    pid_t scheduler = -1;
    bool start() {
        dir = makeRunSubfolder("cups");
        if (dir.empty()) {
            failure = "no state folder in " + runFolder();
            return false;
        }
        const std::string script = HELIOX_SOURCE_DIR "/scripts/cups-pdf-queue";
        scheduler = startOwnedProcess({script, "serve", dir}, dir + "/serve.out", SIGTERM);
        int status = 0;
        std::string out = run(script + " queue '" + dir + "' 2>&1", &status);
        server = settingOf(out, "CUPS_SERVER");
        pdfDir = settingOf(out, "PDF_DIR");
        queue = settingOf(out, "QUEUE");
        if (scheduler < 0 || status != 0 || server.empty()) {
            failure = out + readFile(dir + "/serve.out");
            return false;
        }
        return true;
    }
    void stop() {
        if (dir.empty()) return;
        run(std::string(HELIOX_SOURCE_DIR "/scripts/cups-pdf-queue stop '") + dir + "' 2>&1");
        if (scheduler > 0) {
            // stop has ended the scheduler; a serve that never became one is ended here.
            kill(scheduler, SIGTERM);
            waitpid(scheduler, nullptr, 0);
            scheduler = -1;
        }
        // The state folder goes with the run folder (HELIOX_E2E_KEEP=1 keeps it: the PDF, the
        // read-back image and the scheduler's logs).
        dir.clear();
    }
    std::string lpstat(const std::string& args) { return run("CUPS_SERVER='" + server + "' lpstat " + args + " 2>&1"); }
};

struct GrayImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool dark(int x, int y) const { return pixels[size_t(y) * width + x] < 128; }
};

inline bool readPgm(const std::string& path, GrayImage* image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image->width >> image->height >> maxValue;
    if (magic != "P5" || maxValue != 255 || image->width <= 0 || image->height <= 0) return false;
    in.get();
    image->pixels.resize(size_t(image->width) * image->height);
    in.read(reinterpret_cast<char*>(image->pixels.data()), image->pixels.size());
    return static_cast<size_t>(in.gcount()) == image->pixels.size();
}

inline std::string findPdf(const std::string& dir) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0) found = dir + "/" + name;
        }
        closedir(d);
    }
    return found;
}

