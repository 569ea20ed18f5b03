// Running studycheck from the tests, and data sets from its template.
#include "tests/tools/studycheck/run_studycheck.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace studycheck_run {

std::vector<std::string> studycheck_command(const std::vector<std::string> &args)
{
    // STUDYCHECK_PATH comes first and args follow in their order, unchanged, so studycheck({})
    // runs the program with no arguments at all.
    std::vector<std::string> command = {STUDYCHECK_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

ProgramRun studycheck(const std::vector<std::string> &args)
{
    console_harness::ChildSetup setup;
    setup.argv = studycheck_command(args);
    setup.err = console_harness::Stream::kCapturedFile; // not a terminal: no progress line
    // The empty string is what goes to standard input, and 120000 milliseconds is the two-minute
    // limit on a hung run.
    return console_harness::run_captured(setup, "", 120000);
}

std::string text_of(const std::string &path)
{
    // A missing path or a folder gives "" without reading anything, so callers cannot tell either
    // one from an empty file.
    if (!std::filesystem::is_regular_file(path))
        return "";
    const std::vector<uint8_t> bytes = gxtest::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

void template_with_pages(const std::string &data, int pages, int (*answer)(int page))
{
    const ProgramRun init = studycheck({"--init", data});
    if (init.status != 0)
        throw std::runtime_error("studycheck --init failed: " + init.err);
    const char *pictures[] = {"circle.bmp", "square.bmp", "triangle.jpg", "star.bmp"};
    std::string text = "// word pages\r\n";
    // Page n takes pictures[(n + k) % 4] for k = 0..3, so page 1 gets square, triangle, star and
    // circle, and every page shows all four pictures. Without answer, page n's answer is 1 + n %
    // 4, which gives 2, 3, 4 and 1 for pages 1 to 4.
    for (int n = 1; n <= pages; ++n) {
        text += "#\r\nquery=Page " + std::to_string(n) + "\r\npath=shapes\r\n";
        for (int k = 0; k < 4; ++k)
            text += "pic" + std::to_string(k + 1) + "=" + pictures[(n + k) % 4] + "\r\n";
        text += "ans=" + std::to_string(answer != nullptr ? answer(n) : 1 + n % 4) +
                "\r\ntimeout=30\r\n";
    }
    // The closing mark ends the last page's record, so all `pages` pages are complete.
    text += "#\r\n";
    // This overwrites the shapes.wp that --init wrote, and keeps the rest of the template.
    gxtest::write_file(data + "/shapes.wp", std::vector<uint8_t>(text.begin(), text.end()));
}

void write_text(const std::string &path, const std::string &text)
{
    gxtest::write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace studycheck_run
