// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the built heliox4-table as a script would (no X display) and gives back its exit code,
// standard output and standard error; optional bytes on standard input.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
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
    for (const std::string& a : args) command.append(" ").append(shellQuoted(a));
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

// A file holding text for the life of the test (under /tmp, ending in suffix when one is given).
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text, const char* suffix = "") {
        char name[] = "/tmp/heliox4_table_XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        if (fd >= 0) {
            EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            close(fd);
        }
        path = std::string(name) + suffix;
        if (*suffix != '\0') std::rename(name, path.c_str());
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// The text's lines, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// A CSV line's fields split at every comma (the tool's numbers and names hold none).
inline std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}
