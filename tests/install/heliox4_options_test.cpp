// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4's --help and --version: answered only when alone on the command line, written whole
// to the stream, and a failed write is reported rather than passed off as success.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/heliox4_options.h"

namespace {

// handled is what handleInformationOption returned; text is every byte it wrote into the memory
// stream, so an empty text means nothing was printed.
struct Outcome {
    bool handled;
    std::string text;
};

// Runs handleInformationOption on "heliox4" followed by args, printing into memory.
Outcome run(const std::vector<std::string>& args) {
    // The vector is laid out as main receives it: the program name, then args, then a closing null
    // pointer. The char pointers point into words, so words must outlive the call.
    std::vector<std::string> words{"heliox4"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* buffer = nullptr;
    size_t size = 0;
    // open_memstream grows a malloc'd buffer as output arrives; buffer and size are only settled
    // once the stream is flushed or closed, which is why the text is read after fclose.
    std::FILE* out = open_memstream(&buffer, &size);
    // The non-empty text makes any case that expects no output fail instead of the call running on
    // a null stream.
    if (out == nullptr) return {false, "open_memstream failed"};
    bool handled = handleInformationOption(static_cast<int>(words.size()), argv.data(), out);
    std::fclose(out);
    std::string text(buffer, size);
    // The buffer belongs to the caller once the stream is closed, so it is freed here after being
    // copied.
    std::free(buffer);
    return {handled, text};
}

// Splits on '\n' without producing an empty last line for a closing newline: "a\nb\n" gives
// {"a","b"}, while "a\n\nb" keeps the empty middle line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Columns a UTF-8 line takes on a terminal (every code point one column here); -1 if the
// bytes are not well-formed UTF-8.
int utf8Columns(const std::string& line) {
    int columns = 0;
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1 byte, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4. A stray continuation byte or 0xF8 and above gives 0 and the line is
        // rejected. For example, C3 AD has C3 & E0 == C0, so the length is 2; AD & C0 == 80 passes
        // the check, and the pair counts as one column.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                      : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > line.size()) return -1;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return -1;
        }
        // Only the lead byte is tested, and it is never below 0x20 when it starts a multibyte
        // sequence. So a tab or any other control byte left inside a line fails it; the '\n' bytes
        // were already removed by lines.
        if (c < 0x20 || c == 0x7F) return -1;  // no control characters in the text
        i += length;
        ++columns;
    }
    return columns;
}

// Every case must give false with empty output: the options count only as the exact spelling and
// the only argument.
TEST(InformationOption, OtherCommandLinesAreLeftToTheProgramAndPrintNothing) {
    const std::vector<std::vector<std::string>> cases{
        {},                        // no arguments: the ordinary start
        {"--help", "x"},           // the option among other arguments
        {"x", "--help"},
        {"--version", "--help"},
        {"--help", "--help"},
        {"-h"},                    // only the exact spellings
        {"-help"},
        {"--HELP"},
        {"--help="},
        {"--help "},
        {" --help"},
        {"--versio"},
        {"--version=1"},
        {"help"},
        {""},
        {"Madrid"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += "[" + a + "]";
        Outcome o = run(args);
        EXPECT_FALSE(o.handled) << shown;
        EXPECT_EQ(o.text, "") << shown;
    }
}

// argv[1] is null here, so an argc that counts past the vector's terminator must still give false
// rather than treat that slot as an option.
TEST(InformationOption, NoArgumentVectorIsNotAnOption) {
    EXPECT_FALSE(handleInformationOption(0, nullptr, stdout));
    char name[] = "heliox4";
    char* argv[] = {name, nullptr, nullptr};
    EXPECT_FALSE(handleInformationOption(2, argv, stdout));  // argc larger than the vector
}

// The second expected line is joined at compile time with the HELIOX4_PROJECT_VERSION macro, so
// the build must define it as a string literal.
TEST(InformationOption, VersionNamesTheProgramItsSystemAndTheProjectVersion) {
    Outcome o = run({"--version"});
    ASSERT_TRUE(o.handled);
    EXPECT_EQ(informationExitStatus(), 0);
    std::vector<std::string> v = lines(o.text);
    ASSERT_EQ(v.size(), 2u) << o.text;
    EXPECT_EQ(v[0], "heliox4 2.1/95 (Linux)");
    EXPECT_EQ(v[1], "project version " HELIOX4_PROJECT_VERSION);
    EXPECT_EQ(o.text.back(), '\n');
}

TEST(InformationOption, HelpTellsUsageFieldsKeysAndPrinting) {
    Outcome o = run({"--help"});
    ASSERT_TRUE(o.handled);
    EXPECT_EQ(informationExitStatus(), 0);
    // rfind with position 0 can only match at the start, so this checks that the text begins with
    // the usage line.
    EXPECT_EQ(o.text.rfind("Usage: heliox4", 0), 0u) << o.text;
    // What a user needs before the window opens: the eight fields with their units, the keys
    // that are not obvious, and where the report goes.
    const char* const mentions[] = {
        "Localidad y pais", "Latitud", "negative south", "D\u00eda del mes a calcular", "1-31",
        "Mes a calcular", "1-12", "Acimut del plano", "0 = facing south", "180 = north",
        "Pendiente del plano", "from the horizontal", "Reflectancia del suelo", "0-1",
        "0.2 typical", "KT", "S, N", "Backspace", "Tab", "Enter", "Alt+Enter", "Pause",
        "Ctrl+Break", "Alt+F4", "CUPS default destination", "lpstat -d", "lpoptions -d NAME",
        "cups-pdf", "--help", "--version", "heliox4(1)", "heliox4-table(1)",
    };
    for (const char* m : mentions) EXPECT_NE(o.text.find(m), std::string::npos) << m;
}

TEST(InformationOption, TextsFitAnEightyColumnTerminalInUtf8) {
    for (const char* option : {"--help", "--version"}) {
        Outcome o = run({option});
        ASSERT_TRUE(o.handled);
        ASSERT_FALSE(o.text.empty());
        EXPECT_EQ(o.text.back(), '\n') << option;
        std::vector<std::string> v = lines(o.text);
        for (size_t i = 0; i < v.size(); ++i) {
            int columns = utf8Columns(v[i]);
            EXPECT_GE(columns, 0) << option << " line " << i + 1 << " is not clean UTF-8";
            EXPECT_LE(columns, 80) << option << " line " << i + 1 << ": " << v[i];
        }
    }
}

TEST(InformationOption, AFailedWriteIsReportedThenClearedByAGoodOne) {
    for (const char* option : {"--help", "--version"}) {
        // /dev/full opens normally but fails every write. The stderr message is captured before
        // fclose, so the failure must be detected inside the call itself, while the option still
        // counts as handled.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        char name[] = "heliox4";
        std::string arg = option;
        char* argv[] = {name, arg.data(), nullptr};
        testing::internal::CaptureStderr();
        EXPECT_TRUE(handleInformationOption(2, argv, full)) << option;
        std::string message = testing::internal::GetCapturedStderr();
        std::fclose(full);
        EXPECT_EQ(informationExitStatus(), 1) << option;
        EXPECT_NE(message.find("heliox4: cannot write"), std::string::npos) << message;

        // A later successful write resets the exit status to 0, so informationExitStatus reflects
        // only the most recent call.
        EXPECT_TRUE(run({option}).handled);
        EXPECT_EQ(informationExitStatus(), 0) << option;
    }
}

// Without a stream argument the output goes to stdout; only its first line is compared here.
TEST(InformationOption, TheTwoArgumentFormWritesToStandardOutput) {
    char name[] = "heliox4";
    char version[] = "--version";
    char* argv[] = {name, version, nullptr};
    testing::internal::CaptureStdout();
    bool handled = handleInformationOption(2, argv);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(handled);
    EXPECT_EQ(text.rfind("heliox4 2.1/95 (Linux)\n", 0), 0u) << text;
}

}  // namespace

// Whether the command line may start the program, and the line that says why not.
TEST(CommandLine, UnknownOptionsAndConflictsAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;  // "" when the program starts
    };
    // Taken together, the cases show that "--" ends option parsing and a repeated --terminal is
    // accepted. --terminal with --window is refused wherever each one appears, and --help or
    // --version next to any other argument is named in its own message.
    const Case cases[] = {
        {{}, ""},
        {{"--terminal"}, ""},
        {{"--window"}, ""},
        {{"Madrid", "40"}, ""},              // plain words are the program's
        {{"-"}, ""},                         // a lone dash is a word
        {{"--", "--bogus"}, ""},             // after "--" nothing is an option
        {{"--terminal", "--terminal"}, ""},
        {{"--bogus"}, "unknown option '--bogus' (heliox4 --help lists the options)"},
        {{"-h"}, "unknown option '-h' (heliox4 --help lists the options)"},
        {{"--Terminal"}, "unknown option '--Terminal' (heliox4 --help lists the options)"},
        {{"--terminal=yes"}, "unknown option '--terminal=yes' (heliox4 --help lists the options)"},
        {{"Madrid", "--term"}, "unknown option '--term' (heliox4 --help lists the options)"},
        {{"--help", "--terminal"}, "--help is only taken alone (heliox4 --help)"},
        {{"--terminal", "--version"}, "--version is only taken alone (heliox4 --version)"},
        {{"--terminal", "--window"}, "--terminal and --window cannot be given together"},
        {{"--window", "x", "--terminal"}, "--terminal and --window cannot be given together"},
    };
    // argv is built as in run, with a closing null pointer, and each failure message shows the
    // arguments in brackets.
    for (const Case& c : cases) {
        std::vector<std::string> words{"heliox4"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(commandLineProblem(static_cast<int>(words.size()), argv.data()), c.problem) << shown;
    }
}
