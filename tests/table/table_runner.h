// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the built heliox4-table as a script would (no X display) and gives back its exit code,
// standard output and standard error; optional bytes on standard input.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TableRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream ss;
    ss << file.rdbuf();
    return ss.str();
}

// prefix goes before the command (a wrapper such as strace), redirect after it (such as "<&-").
inline TableRun runTable(const std::vector<std::string>& args, const std::string* input = nullptr,
                         const std::string& prefix = "", const std::string& redirect = "") {
    char errPath[] = "/tmp/heliox4_table_test_XXXXXX";
    const int fd = mkstemp(errPath);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    std::string inPath;
    std::string command = prefix + " env -u DISPLAY " + shellQuoted(HELIOX4_TABLE_PATH);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " 2>" + shellQuoted(errPath) + " " + redirect;
    if (input != nullptr) {
        char path[] = "/tmp/heliox4_table_in_XXXXXX";
        const int in = mkstemp(path);
        EXPECT_GE(in, 0);
        if (in >= 0) {
            EXPECT_EQ(write(in, input->data(), input->size()), static_cast<ssize_t>(input->size()));
            close(in);
        }
        inPath = path;
        command += " <" + shellQuoted(inPath);
    }

    TableRun r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe != nullptr) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = readWholeFile(errPath);
    unlink(errPath);
    if (!inPath.empty()) unlink(inPath.c_str());
    return r;
}

inline std::vector<std::string> with(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// True when text is exactly one line ending in a newline.
inline bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}
