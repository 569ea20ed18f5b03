// The preview in a real browser: headless Chromium opens index.html of a
// small data set with problems and follows it, checking that every image
// loads, every link leads to a file (and its anchor) of the preview, and
// no page scrolls sideways at 1280 pixels. The check runs in a page of the
// test's own, which loads the preview's pages one by one in a frame 1280
// pixels wide (file URLs, no network) and writes its findings into its
// DOM, which Chromium prints.
//
// Skipped where there is no Chromium, and in a cross-build (the browser is
// the build machine's, the test the target's).
#include "tests/tools/studycheck/run_studycheck.h"

#include "generated/target_emulator.h"
#include "tests/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace console_harness;

using namespace gxtest;
using namespace studycheck_run;

namespace {

// The checker page. It reports "checked: P pages, I images, L links", then
// one line per problem or "no problems", then "end of check".
const char kChecker[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<pre id="result">not run</pre>
<iframe id="frame" style="width:1280px;height:900px;border:0"></iframe>
<script>
const problems = [];
const frame = document.getElementById('frame');
function open(url) {
  return new Promise(done => {
    frame.onload = () => { let d = null; try { d = frame.contentDocument; } catch (e) {} done(d); };
    frame.src = url;
  });
}
function loads(url) {
  return new Promise(done => {
    const image = new Image();
    image.onload = () => done(image.naturalWidth > 0);
    image.onerror = () => done(false);
    image.src = url;
  });
}
async function check(start) {
  const folder = new URL('.', start).href;
  const queue = [start], seen = new Set(queue), anchors = [];
  let pages = 0, images = 0, links = 0;
  while (queue.length) {
    const url = queue.shift();
    const doc = await open(url);
    if (!doc || !doc.body || doc.URL.split('#')[0] !== url) { problems.push('cannot open ' + url); continue; }
    ++pages;
    for (const img of doc.images) {
      ++images;
      if (!img.complete || img.naturalWidth === 0)
        problems.push('image not loaded: ' + img.getAttribute('src') + ' in ' + url);
    }
    const root = doc.documentElement;
    if (root.scrollWidth > root.clientWidth)
      problems.push('scrolls sideways: ' + url + ' is ' + root.scrollWidth + ' px wide in ' + root.clientWidth);
    for (const a of doc.querySelectorAll('a[href]')) {
      ++links;
      const target = new URL(a.getAttribute('href'), doc.URL);
      const file = target.href.split('#')[0];
      if (!file.startsWith(folder)) { problems.push('leads out of the preview: ' + target.href); continue; }
      if (target.hash) anchors.push([file, target.hash.slice(1), url]);
      if (file.endsWith('.html')) {
        if (!seen.has(file)) { seen.add(file); queue.push(file); }
      } else if (!(await loads(file))) {
        problems.push('broken link ' + a.getAttribute('href') + ' in ' + url);
      }
    }
  }
  for (const [file, id, from] of anchors) {
    const doc = await open(file);
    if (!doc || !doc.getElementById(id)) problems.push('no anchor #' + id + ' in ' + file + ' (from ' + from + ')');
  }
  document.getElementById('result').textContent = 'checked: ' + pages + ' pages, ' + images +
      ' images, ' + links + ' links\n' + (problems.length ? problems.join('\n') : 'no problems') +
      '\nend of check';
}
check(new URL('preview/index.html', location.href).href);
</script></body></html>
)";

// Chromium on PATH, or "" when there is none.
std::string find_chromium()
{
    const char *path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/chromium";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kTargetEmulator[0] != nullptr)
            GTEST_SKIP() << "a cross-build: no browser for the target";
        chromium_ = find_chromium();
        if (chromium_.empty())
            GTEST_SKIP() << "no chromium on PATH (scripts/install-deps.sh installs it)";
        // A data set with problems: the index lists them and links to them.
        template_with_pages(dir_.file("data"), 3, [](int page) { return page == 2 ? 5 : 1; });
        const ProgramRun run = studycheck({dir_.file("data"), "--render", dir_.file("preview")});
        ASSERT_EQ(run.status, 1) << run.out << run.err;
        write_file(dir_.file("check.html"),
                   std::vector<uint8_t>(kChecker, kChecker + sizeof kChecker - 1));
    }

    // The checker's findings, as Chromium left them in its DOM.
    std::string check()
    {
        const std::string profile = dir_.file("profile-" + std::to_string(++runs_));
        std::filesystem::create_directories(profile);
        // coreutils' timeout ends a browser that hangs; the browser's
        // complaints (no D-Bus in a container) go to a file.
        console_harness::ChildSetup browser;
        browser.argv = {"timeout",
                        "120",
                        chromium_,
                        "--headless",
                        "--no-sandbox",
                        "--disable-gpu",
                        "--disable-quic",
                        "--no-first-run",
                        "--disable-background-networking",
                        "--disable-component-update",
                        "--disable-sync",
                        "--user-data-dir=" + profile,
                        "--allow-file-access-from-files",
                        "--virtual-time-budget=60000",
                        "--dump-dom",
                        "file://" + dir_.file("check.html")};
        browser.err = {console_harness::Stream::kFile, profile + ".log"};
        const ProgramRun run = console_harness::run_captured(browser, "", 180000);
        const int status = run.status;
        const std::string &dom = run.out;
        EXPECT_EQ(status, 0) << dom;
        const size_t start = dom.find("<pre id=\"result\">"), end = dom.find("</pre>");
        if (start == std::string::npos || end == std::string::npos)
            return "no result in: " + dom.substr(0, 2000);
        return dom.substr(start + 17, end - start - 17);
    }

    TempDir dir_;
    std::string chromium_;
    int runs_ = 0;
};

TEST_F(Browser, EveryImageLoadsEveryLinkResolvesNothingScrollsSideways)
{
    const std::string result = check();
    EXPECT_NE(result.find("checked: 2 pages, 3 images, "), std::string::npos) << result;
    EXPECT_NE(result.find("\nno problems\nend of check"), std::string::npos) << result;
}

// The checker sees what it looks for: a page picture gone, a page too wide.
TEST_F(Browser, TheCheckFindsAMissingPictureAndAWidePage)
{
    std::filesystem::remove(dir_.file("preview/page-2.png"));
    std::string index = text_of(dir_.file("preview/index.html"));
    index.replace(index.find("</body>"), 7, "<div style=\"width:2000px\">wide</div></body>");
    write_file(dir_.file("preview/index.html"), std::vector<uint8_t>(index.begin(), index.end()));
    const std::string result = check();
    EXPECT_NE(result.find("image not loaded: page-2.png in "), std::string::npos) << result;
    EXPECT_NE(result.find("broken link page-2.png in "), std::string::npos) << result;
    EXPECT_NE(result.find("scrolls sideways: file://" + dir_.file("preview/index.html")),
              std::string::npos)
        << result;
}

} // namespace
