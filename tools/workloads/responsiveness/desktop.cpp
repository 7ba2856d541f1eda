// sv-desktop: the user of the Responsiveness scenario. Between pauses to think it starts
// applications (sv-app) and waits until each is ready, opens a large log file, searches it,
// saves what it found, browses a folder tree of projects, and closes the applications again.
// Every wait that a user would sit through is timed.
//
//   sv-desktop prepare|run|verify
#include "shared/CairoPtr.h"
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/OpTimer.h"
#include "shared/Report.h"
#include "shared/TextGenerator.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include "platform/Process.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace workload;

namespace {

// Seed for the text generator and for the picture's circles, so every prepare writes the same
// files and the same expected counts.
constexpr uint64_t kSeed = 0x52455350ull;
const char* const kLog = "Files/server.log";
const char* const kErrors = "Files/errors.log";
const char* const kSummary = "Files/summary.txt";
const char* const kProjects = "Files/Projects";
const char* const kExpected = "desktop.expected";
const char* const kBrowsed = "browse.txt";
// Each level name is five characters wide, so the "[component]" after it always starts six bytes
// after the level begins; SaveErrors relies on that offset to find ERROR lines.
const char* const kLevels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
const char* const kComponents[] = {"http", "db", "auth", "cache", "queue", "mailer", "search", "billing"};
// The applications of a session: kind and document, started in this order.
const std::pair<const char*, const char*> kApps[] = {
    {"editor", "Files/notes.txt"}, {"viewer", "Files/photo.png"}, {"editor", "Files/report.txt"}};
// How long Launch waits for an application's first line before it gives up; the failure message
// reports it in seconds.
constexpr auto kReadyTimeout = std::chrono::seconds(120);

// ---- prepare -------------------------------------------------------------------------------

void WriteText(const std::string& path, TextGenerator& text, size_t bytes)
{
    std::string out;
    // Whole paragraphs are appended until the size is reached, so a file can run past bytes by up
    // to one paragraph and its blank line.
    while (out.size() < bytes)
        out += text.Paragraph() + "\n\n";
    Files::Write(path, out);
}

// Paints a diagonal gradient under 400 translucent circles whose places, radii and colours come
// from a Random seeded with kSeed, so a given size always yields the same PNG for the viewer to
// decode.
void WritePicture(const std::string& path, int width, int height)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    CairoPtr cr(cairo_create(surface.get()));
    PatternPtr sky(cairo_pattern_create_linear(0, 0, width, height));
    cairo_pattern_add_color_stop_rgb(sky.get(), 0, 0.2, 0.4, 0.8);
    cairo_pattern_add_color_stop_rgb(sky.get(), 1, 0.9, 0.6, 0.3);
    cairo_set_source(cr.get(), sky.get());
    cairo_paint(cr.get());
    Random random(kSeed);
    for (int i = 0; i < 400; ++i) {
        cairo_arc(cr.get(), random.Unit() * width, random.Unit() * height, 4 + random.Unit() * width / 20, 0, 2 * M_PI);
        cairo_set_source_rgba(cr.get(), random.Unit(), random.Unit(), random.Unit(), 0.35);
        cairo_fill(cr.get());
    }
    cr.reset();
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw WorkloadError("cannot write " + path);
}

void Prepare(Workload& w)
{
    w.Fresh();
    Files::MakeDir(w.Path("Files"));
    TextGenerator text(30000, kSeed);
    // The log and the project files draw from the text generator's own Random, so the order of the
    // steps below fixes their content; moving a step changes every later file and the error count.
    Random& random = text.Rng();

    // The log: one line per event, about 110 bytes each, two in a hundred of them errors.
    const int64_t lines = w.Count(1200000, 2000);
    int64_t errors = 0;
    std::string log;
    // 112 bytes are reserved per line, a little above the usual line, so the string rarely grows
    // while the log is built.
    log.reserve(static_cast<size_t>(lines) * 112);
    // snprintf truncates a header longer than 95 characters instead of overrunning the buffer.
    char head[96];
    for (int64_t i = 0; i < lines; ++i) {
        const uint32_t roll = random.Below(100);
        // A roll of 0–1 gives ERROR, 2–5 WARN, 6–29 DEBUG and 30–99 INFO; for example a roll of 4
        // makes a WARN line.
        const int level = roll < 2 ? 3 : roll < 6 ? 2 : roll < 30 ? 1 : 0;
        // Errors are counted as they are written, so Verify can compare the saved error file
        // against this exact number.
        errors += level == 3;
        // Events are 37 ms apart; for example i = 100000 gives ms = 3700000, printed as day field
        // 01, 01:01:40.000.
        const int64_t ms = i * 37;
        std::snprintf(head, sizeof head, "2024-03-%02d %02d:%02d:%02d.%03d %s [%s] req-%06u user=%s ",
                      1 + static_cast<int>(ms / 86400000 % 28), static_cast<int>(ms / 3600000 % 24),
                      static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000),
                      kLevels[level], kComponents[random.Below(8)], random.Below(1000000),
                      text.Words()[random.Below(500)].c_str());
        log += head;
        for (int k = random.Between(4, 9); k > 0; --k)
            log += text.Word() + (k > 1 ? " " : "");
        // Error lines end in "timeout after Ns", which the search pattern "timeout after 4"
        // matches for 4 and for 40 to 49 seconds.
        log += level == 3 ? " failed: timeout after " + std::to_string(random.Between(1, 60)) + "s\n"
                          : " took " + std::to_string(random.Between(1, 900)) + "ms\n";
    }
    Files::Write(w.Path(kLog), log);
    // clear() alone keeps the capacity; shrink_to_fit gives back the memory of the whole log
    // before the other files are made.
    log.clear();
    log.shrink_to_fit();

    // These documents are the ones listed in kApps, which sv-app opens during the run.
    WriteText(w.Path("Files/notes.txt"), text, static_cast<size_t>(w.Count(400000, 20000)));
    WriteText(w.Path("Files/report.txt"), text, static_cast<size_t>(w.Count(1500000, 50000)));
    WritePicture(w.Path("Files/photo.png"), static_cast<int>(w.Side(2400)), static_cast<int>(w.Side(1600)));

    // Projects: folders of sources, notes and data files of a few kilobytes each.
    const int64_t files = w.Count(8000, 40);
    const char* const kinds[] = {".txt", ".md", ".csv", ".log"};
    for (int64_t i = 0; i < files; ++i) {
        // i % 80 / 2 spreads files over 40 projects, and odd i go to docs, even i to data; i = 83
        // lands in project-1/docs.
        const std::string folder = w.Path(kProjects) + "/project-" + std::to_string(i % 80 / 2) + "/" +
                                   (i % 2 ? "docs" : "data");
        // The first 80 files reach each of the 80 folders once, so each folder is made before any
        // later file lands in it.
        if (i < 80)
            Files::MakeDir(folder);
        std::string body;
        const size_t size = 1000 + random.Below(7000);
        while (body.size() < size)
            body += text.Sentence() + "\n";
        // The index in the name keeps names unique even when words repeat; since i % 2 also picks
        // the folder, data folders get .txt and .csv files and docs folders get .md and .log.
        Files::Write(folder + "/" + text.Words()[i % 3000] + "-" + std::to_string(i) + kinds[i % 4], body);
    }
    // Verify reads this back with the format "errors %ld files %ld".
    Files::Write(w.Path(kExpected), "errors " + std::to_string(errors) + "\nfiles " + std::to_string(files) + "\n");
}

// ---- applications --------------------------------------------------------------------------

// Starts an application and waits, on its output and its process handle, until it says it is
// ready; false (with why) when it ends or stays silent first.
bool Launch(const std::string& program, const char* kind, const std::string& document, platform::Process& app,
            std::string& why)
{
    platform::ProcessOptions options;
    // The output is piped so the ready line can be read from OutputFd.
    options.output = platform::ProcessStream::Pipe;
    if (!app.Start({program, kind, document}, options)) {
        why = app.Status().Describe();
        return false;
    }
    // One deadline covers the whole wait; the time left is recomputed on each pass, so many short
    // reads cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    std::string said;
    // Only the first line matters; anything after its newline is read into said but never checked.
    while (said.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "it was not ready within " + std::to_string(kReadyTimeout.count()) + " s";
            return false;
        }
        // The second entry watches the process handle; its POLLIN is taken below as the
        // application having ended.
        pollfd fds[2] = {{app.OutputFd(), POLLIN, 0}, {app.PidFd(), POLLIN, 0}};
        const int n = poll(fds, 2, static_cast<int>(left.count()));
        // An interrupted poll is retried with the time left recomputed.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[256];
            const ssize_t got = read(app.OutputFd(), buffer, sizeof buffer);
            // A read of zero bytes (end of output) falls through to the hangup check instead of
            // looping.
            if (got > 0) {
                said.append(buffer, static_cast<size_t>(got));
                continue;
            }
        }
        // Wait reaps the application so the message can say how it ended.
        if ((fds[0].revents & (POLLHUP | POLLERR)) || (fds[1].revents & POLLIN)) {
            why = "it ended before it was ready (" + app.Wait().Describe() + ")";
            return false;
        }
    }
    // The first line must begin with "ready"; output "loading\nready\n" fails, since said starts
    // with "loading".
    if (said.rfind("ready", 0) != 0) {
        why = "it said \"" + said.substr(0, said.find('\n')) + "\" instead of ready";
        return false;
    }
    return true;
}

// ---- the large file ------------------------------------------------------------------------

class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        // The descriptor stays open as long as the mapping, and closes with the object.
        fd_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (!fd_ || fstat(fd_.Get(), &st) != 0)
            throw WorkloadError("cannot open " + path + ": " + std::strerror(errno));
        size_ = static_cast<size_t>(st.st_size);
        // An empty file is refused, since a zero-length mmap fails.
        if (size_ == 0)
            throw WorkloadError(path + " is empty");
        // A read-only private mapping; MADV_SEQUENTIAL asks the kernel to read ahead for the
        // forward scans that follow.
        void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_.Get(), 0);
        if (data == MAP_FAILED)
            throw WorkloadError("cannot map " + path + ": " + std::strerror(errno));
        data_ = static_cast<const char*>(data);
        madvise(data, size_, MADV_SEQUENTIAL);
    }
    ~MappedFile()
    {
        if (data_)
            munmap(const_cast<char*>(data_), size_);
    }
    // Copies are deleted so the mapping is unmapped exactly once.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The view is valid only while this MappedFile is alive.
    std::string_view Text() const { return {data_, size_}; }

private:
    platform::UniqueFd fd_;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

struct LogView {
    std::unique_ptr<MappedFile> file;
    // Ascending offsets, the first always 0; OpenLog adds no entry after a newline that ends the
    // file.
    std::vector<size_t> lines;  // where each line begins

    std::string_view Line(size_t n) const
    {
        const std::string_view text = file->Text();
        // A line stops one byte before the next line's start, leaving out its newline; with starts
        // {0, 3} in "ab\ncd", Line(0) is "ab" and Line(1) is "cd".
        const size_t end = n + 1 < lines.size() ? lines[n + 1] - 1 : text.size();
        return text.substr(lines[n], end - lines[n]);
    }
    size_t LineOf(size_t offset) const
    {
        return static_cast<size_t>(std::upper_bound(lines.begin(), lines.end(), offset) - lines.begin()) - 1;
    }
};

// Brings the file's pages in before its timed opening, as any run after the first finds them:
// the first run after prepare wrote the file otherwise took half as long again to open it.
void Warm(const std::string& path)
{
    const MappedFile file(path);
    const std::string_view text = file.Text();
    unsigned sum = 0;
    // One byte every 4096 touches each page of that size once.
    for (size_t at = 0; at < text.size(); at += 4096)
        sum += static_cast<unsigned char>(text[at]);
    // Keeps the reads from being optimised away.
    asm volatile("" : : "r"(sum));
}

// Opening the file as a viewer for large files does: mapped, every line found.
void OpenLog(const std::string& path, LogView& view)
{
    // Any file mapped earlier is unmapped only once the new one is mapped and assigned.
    view.file = std::make_unique<MappedFile>(path);
    const std::string_view text = view.file->Text();
    view.lines.clear();
    view.lines.push_back(0);
    for (const char* p = text.data(), *end = text.data() + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;) {
        ++p;
        // A newline at the very end of the file starts no line, so lines has one entry per line
        // whether or not the file ends in a newline.
        if (p < end)
            view.lines.push_back(static_cast<size_t>(p - text.data()));
    }
}

// The searches of someone chasing a problem: the lines holding each pattern, then a jump to
// many of them.
std::string SearchLog(const LogView& view)
{
    const std::string_view text = view.file->Text();
    const std::string_view sample = view.Line(view.lines.size() / 2);
    // The pattern keeps the "user=" prefix, so it matches that field of other lines; "user=alpha"
    // comes from a middle line reading "... user=alpha ...".
    const std::string user(sample.substr(sample.find("user="), sample.find(' ', sample.find("user=")) - sample.find("user=")));
    const std::string patterns[] = {"ERROR", "[billing]", user, "timeout after 4", "req-0042"};
    std::string results;
    size_t jumps = 0;
    for (const std::string& pattern : patterns) {
        // lastLine starts at SIZE_MAX so the first match counts; hits counts matching lines, not
        // matches.
        size_t hits = 0, lastLine = SIZE_MAX;
        for (const char* p = text.data(), *end = text.data() + text.size();
             (p = static_cast<const char*>(memmem(p, static_cast<size_t>(end - p), pattern.data(), pattern.size()))) != nullptr;
             p += pattern.size()) {
            const size_t line = view.LineOf(static_cast<size_t>(p - text.data()));
            if (line != lastLine) {
                ++hits;
                lastLine = line;
                if (hits % 7 == 0)
                    jumps += view.Line(line).size();
            }
        }
        results += pattern + ": " + std::to_string(hits) + "\n";
    }
    // Run writes this text to search.txt: one "pattern: hits" line per pattern, then the total
    // shown.
    return results + "shown " + std::to_string(jumps) + "\n";
}

// Saves the error lines as a file of their own, with a count per component.
void SaveErrors(const LogView& view, const std::string& errorsPath, const std::string& summaryPath)
{
    std::string errors;
    std::map<std::string, size_t> byComponent;
    for (size_t n = 0; n < view.lines.size(); ++n) {
        const std::string_view line = view.Line(n);
        // The first bracketed text is the component; lines without '[' are skipped.
        const size_t open = line.find('[');
        if (open == std::string_view::npos)
            continue;
        const size_t close = line.find(']', open);
        // Every line is counted under its component, errors or not; std::map writes the summary
        // sorted by name.
        ++byComponent[std::string(line.substr(open + 1, close - open - 1))];
        // The level sits six bytes before '[' by the fixed header width; open >= 6 keeps substr
        // within the line.
        if (open >= 6 && line.substr(open - 6, 5) == "ERROR") {
            errors.append(line.data(), line.size());
            errors += '\n';
        }
    }
    Files::Write(errorsPath, errors);
    std::string summary;
    for (const auto& [component, count] : byComponent)
        summary += component + " " + std::to_string(count) + "\n";
    Files::Write(summaryPath, summary);
}

// ---- the folder tree -----------------------------------------------------------------------

// What a file manager does to show a tree: every folder listed and sorted, every file's size
// and time read, and the start of every file read to tell its type for the icon.
std::string Browse(const std::string& root)
{
    size_t files = 0, folders = 0, text = 0;
    uint64_t bytes = 0;
    // pending is a stack, so the tree is walked depth first, and sibling folders are entered in
    // reverse name order.
    std::vector<std::string> pending{root};
    char head[512];
    while (!pending.empty()) {
        const std::string folder = pending.back();
        pending.pop_back();
        // The root counts too; 40 projects each with data and docs give 1 + 40 + 80 = 121 folders.
        ++folders;
        std::vector<fs::directory_entry> entries;
        for (const auto& entry : fs::directory_iterator(folder))
            entries.push_back(entry);
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
        for (const auto& entry : entries) {
            struct stat st {};
            // lstat does not follow symbolic links, so a link to a folder is never entered;
            // entries that cannot be read are skipped.
            if (lstat(entry.path().c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                pending.push_back(entry.path().string());
                continue;
            }
            ++files;
            bytes += static_cast<uint64_t>(st.st_size);
            const platform::UniqueFd fd(open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            // A file that cannot be opened still counts toward files and bytes, but not toward
            // text.
            if (!fd)
                continue;
            const ssize_t got = read(fd.Get(), head, sizeof head);
            // A file counts as text when its first bytes, up to 512, are all newline, tab or
            // printable ASCII; an empty file is not counted.
            if (got > 0 && std::all_of(head, head + got, [](char c) { return c == '\n' || c == '\t' || (c >= 32 && c < 127); }))
                ++text;
        }
    }
    // Verify looks in this text for "\nfiles N\n" with the prepared count.
    return "folders " + std::to_string(folders) + "\nfiles " + std::to_string(files) + "\ntext " + std::to_string(text) +
           "\nbytes " + std::to_string(bytes) + "\n";
}

// ---- sections ------------------------------------------------------------------------------

void Run(Workload& w)
{
    const std::string install = Report::BenchmarkDir();
    const std::string program = install + "/Scripts/Responsiveness/sv-app";
    // An empty install directory or a sv-app that cannot be run fails the run as Broken before
    // anything is timed.
    if (install.empty() || access(program.c_str(), X_OK) != 0)
        throw WorkloadError("the application sv-app is missing from the install", error::Broken);

    // One process per kApps entry, in the same order, so apps[i] belongs to kApps[i].
    std::vector<platform::Process> apps(std::size(kApps));
    OpTimer launch;
    w.Think(2000);
    for (size_t i = 0; i < apps.size(); ++i) {
        std::string why;
        // Only Launch lies between Start and Stop, so the think pauses stay out of the launch
        // time, which is recorded once after all three launches.
        launch.Start();
        const bool ready = Launch(program, kApps[i].first, w.Path(kApps[i].second), apps[i], why);
        launch.Stop();
        if (!ready)
            throw WorkloadError(std::string("the ") + kApps[i].first + " did not start: " + why, error::Initialize);
        w.Think(2500);
    }
    w.Record(op::AppLaunch, launch);

    LogView view;
    Warm(w.Path(kLog));
    // The timed open fills view, which the timed search and save below both read.
    w.Timed(op::FileOpen, [&] { OpenLog(w.Path(kLog), view); });
    w.Think(3000);
    std::string found;
    w.Timed(op::FileSearch, [&] { found = SearchLog(view); });
    w.Think(2000);
    w.Timed(op::FileSave, [&] { SaveErrors(view, w.Path(kErrors), w.Path(kSummary)); });
    view.file.reset();  // the file is closed
    // The search results are written outside any timed section.
    Files::Write(w.Path("search.txt"), found);

    w.Think(2000);
    std::string browsed;
    w.Timed(op::FolderBrowse, [&] { browsed = Browse(w.Path(kProjects)); });
    Files::Write(w.Path(kBrowsed), browsed);

    w.Think(1500);
    for (size_t i = 0; i < apps.size(); ++i) {
        // Each application gets 30 seconds to end; an end that Success() refuses fails the run,
        // and Verify then checks the session file sv-app saves when it is closed.
        const platform::ExitStatus status = apps[i].Terminate(std::chrono::seconds(30));
        if (!status.Success())
            throw WorkloadError(std::string("the ") + kApps[i].first + " of " + kApps[i].second + " " + status.Describe() +
                                " when it was closed");
    }
}

void Verify(Workload& w)
{
    long errors = -1, files = -1;
    // Both numbers must parse; the space in the format matches the newline between them.
    if (std::sscanf(Files::Read(w.Path(kExpected)).c_str(), "errors %ld files %ld", &errors, &files) != 2)
        throw WorkloadError(std::string(kExpected) + " is malformed");
    const std::string saved = Files::Read(w.Path(kErrors));
    // Each saved error line was written with one newline, so counting newlines counts lines.
    const long lines = static_cast<long>(std::count(saved.begin(), saved.end(), '\n'));
    if (lines != errors)
        throw WorkloadError("the saved file has " + std::to_string(lines) + " error lines, the log " + std::to_string(errors));
    // The browse output must report exactly the number of files prepare wrote.
    if (Files::Read(w.Path(kBrowsed)).find("\nfiles " + std::to_string(files) + "\n") == std::string::npos)
        throw WorkloadError("the folder browser did not see every file");
    // Each application must have saved a non-empty session beside its document.
    for (const auto& app : kApps)
        if (Files::Read(w.Path(std::string(app.second) + ".session")).empty())
            throw WorkloadError(std::string("the ") + app.first + " of " + app.second + " saved no session");
}

}  // namespace

int main(int argc, char** argv)
{
    // Workload::Main is given the scenario name and the three sections.
    return Workload::Main(argc, argv, "Responsiveness/Desktop", Prepare, Run, Verify);
}
