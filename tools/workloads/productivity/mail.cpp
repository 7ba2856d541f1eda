// sv-mail: the mail client of the Productivity scenario. It opens a mailbox of two years of
// mail (made up by "prepare" in mbox format), indexes it by sender and conversation, runs the
// searches a user types, and archives the older year into a gzip-compressed mbox.
//
//   sv-mail prepare|run|verify
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/TextGenerator.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace workload;

namespace {

constexpr uint64_t kSeed = 0x4D41494Cull;
// Prepare writes the inbox and the expected counts; run writes the archive, the kept inbox and the
// search results.
const char* const kInbox = "inbox.mbox";
const char* const kArchive = "archive-2023.mbox.gz";
const char* const kKept = "inbox-kept.mbox";
const char* const kResults = "search.results";
const char* const kExpected = "mail.expected";
// Mail of 2023 and 2024; the archive takes what came before 2024.
constexpr int64_t kStart = 1672531200;   // 2023-01-01T00:00:00Z
constexpr int64_t kCutoff = 1704067200;  // 2024-01-01T00:00:00Z
constexpr int64_t kSpan = 730 * 86400;
const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // 1970-01-01 was a Thursday
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Words that business mail has and the made-up vocabulary lacks; the searches look for them.
const char* const kTopics[] = {"invoice", "budget", "deadline", "meeting", "contract"};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years start in March so the leap day falls at a year's end, which makes January and February
    // months of the previous year. Example: 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306,
    // doe 135080, and 4·146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    // era counts 400-year cycles of 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    // Works the other way: shift so day 0 is 0000-03-01, split into 400-year eras, then derive the
    // year of the era, the day of the year and the month counted from March.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, hence + (m <= 2).
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// "Tue, 03 Jan 2023 10:15:00 +0000"
std::string MailDate(int64_t t)
{
    int y, m, d;
    // Expects t ≥ 0, since days % 7 indexes kDays with 0 as Thursday. Example: t = 1672741800 is
    // day 19360 plus 37800 seconds, which gives "Tue, 03 Jan 2023 10:30:00 +0000".
    const int64_t days = t / 86400, secs = t % 86400;
    CivilFromDays(days, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[days % 7], d, kMonths[m - 1],
                  y, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return text;
}

// Seconds since the epoch of a date header as MailDate() writes it; -1 when it is not one.
int64_t ParseMailDate(std::string_view text)
{
    const size_t comma = text.find(", ");
    // At least 20 characters must follow ", ", the length of "03 Jan 2023 10:15:00".
    if (comma == std::string_view::npos || text.size() < comma + 22)
        return -1;
    const std::string rest(text.substr(comma + 2));
    int d = 0, y = 0, hh = 0, mm = 0, ss = 0;
    char month[4] = {};
    // %3s reads at most three letters into month. The zone is never read, so the time is taken as
    // UTC.
    if (std::sscanf(rest.c_str(), "%d %3s %d %d:%d:%d", &d, month, &y, &hh, &mm, &ss) != 6)
        return -1;
    for (unsigned m = 0; m < 12; ++m)
        if (std::strcmp(month, kMonths[m]) == 0)
            return DaysFromCivil(y, m + 1, static_cast<unsigned>(d)) * 86400 + hh * 3600 + mm * 60 + ss;
    return -1;
}

// ---- prepare -------------------------------------------------------------------------------

// Wraps prose at 72 columns.
std::string Wrap(const std::string& text, const std::string& prefix = "")
{
    // line starts as prefix, so every output line, quoted replies included, carries it. Words are
    // split at single spaces.
    std::string out, line = prefix;
    size_t i = 0;
    while (i < text.size()) {
        const size_t space = text.find(' ', i);
        const std::string word = text.substr(i, space == std::string::npos ? std::string::npos : space - i);
        // A break happens only when the line already holds a word, so a word longer than 72
        // columns gets a line of its own.
        if (line.size() > prefix.size() && line.size() + 1 + word.size() > 72) {
            out += line + "\n";
            line = prefix;
        }
        line += (line.size() > prefix.size() ? " " : "") + word;
        i = space == std::string::npos ? text.size() : space + 1;
    }
    // The last line is always emitted, so the result always ends in a newline.
    return out + line + "\n";
}

void Prepare(Workload& w)
{
    w.Fresh();
    TextGenerator text(20000, kSeed);
    Random& random = text.Rng();
    std::vector<std::string> domains, people;
    // The domains and addresses come from fixed vocabulary positions, up to index 1000 + 299·3 =
    // 1897, and address i uses domain i % 12.
    for (int i = 0; i < 12; ++i)
        domains.push_back(text.Words()[200 + i * 7] + (i % 3 ? ".com" : ".org"));
    for (int i = 0; i < 300; ++i)
        people.push_back(text.Words()[400 + i] + "." + text.Words()[1000 + i * 3] + "@" + domains[i % 12]);

    const int64_t count = w.Count(14000, 120);
    int64_t archived = 0;
    std::vector<std::string> subjects;
    std::string mbox;
    for (int64_t i = 0; i < count; ++i) {
        // Times rise evenly across kSpan, plus up to an hour of jitter. With 14000 messages,
        // message 7000 lands at kStart + 365 days, which is exactly kCutoff.
        const int64_t when = kStart + kSpan * i / count + random.Below(3600);
        // archived counts the messages dated before kCutoff, which are the ones Archive will move
        // out.
        archived += when < kCutoff;
        const std::string& from = people[random.Below(300)];
        const std::string& to = people[random.Below(300)];
        std::string subject;
        std::string quoted;
        // Once a subject exists, about three mails in ten reply to one of the latest 40 new
        // subjects and quote a paragraph. Replies are never added to subjects, so "Re: Re:" never
        // appears.
        if (!subjects.empty() && random.Below(10) < 3) {
            subject = subjects[subjects.size() - 1 - random.Below(std::min<uint32_t>(40, subjects.size()))];
            quoted = Wrap(text.Paragraph(), "> ");
            subject = "Re: " + subject;
        } else {
            subject = text.Sentence();
            // A new subject is cut at a word boundary within 50 characters, and trailing spaces
            // and commas are then dropped.
            if (subject.size() > 50)
                subject.resize(subject.rfind(' ', 50));
            while (!subject.empty() && (subject.back() == ' ' || subject.back() == ','))
                subject.pop_back();
            subjects.push_back(subject);
        }
        std::string body;
        const int paragraphs = random.Between(1, 5);
        for (int p = 0; p < paragraphs; ++p) {
            std::string paragraph = text.Paragraph();
            // One paragraph in twelve mentions a topic word, which gives the topic searches their
            // hits.
            if (random.Below(12) == 0)
                paragraph += std::string(" Please see the ") + kTopics[random.Below(5)] + " attached.";
            body += Wrap(paragraph) + "\n";
        }
        if (!quoted.empty())
            body += "On " + MailDate(when - 86400) + " someone wrote:\n" + quoted + "\n";

        std::time_t t = static_cast<std::time_t>(when);
        char asc[32];
        std::tm utc{};
        gmtime_r(&t, &utc);
        // The separator line uses the asctime layout, as in "Tue Jan  3 10:30:00 2023", which
        // differs from the Date header's format.
        std::strftime(asc, sizeof asc, "%a %b %e %H:%M:%S %Y", &utc);
        mbox += "From " + from + " " + asc + "\n";
        // The Message-ID is built from the message's index, its time and the sender's domain.
        mbox += "From: " + from + "\nTo: " + to + "\nSubject: " + subject + "\nDate: " + MailDate(when) +
                "\nMessage-ID: <" + std::to_string(i + 1) + "." + std::to_string(when) + "@" +
                from.substr(from.find('@') + 1) + ">\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n\n";
        // A body line that begins like a separator is quoted, as mbox requires.
        size_t start = 0;
        // body always ends in a newline, so find never returns npos inside this loop.
        while (start < body.size()) {
            const size_t end = body.find('\n', start);
            const std::string_view line(body.data() + start, end - start);
            if (line.substr(0, 5) == "From ")
                mbox += ">";
            mbox.append(line.data(), line.size());
            mbox += "\n";
            start = end + 1;
        }
        // A blank line ends each message, so the next separator follows "\n\n".
        mbox += "\n";
    }
    Files::Write(w.Path(kInbox), mbox);
    Files::Write(w.Path(kExpected), "messages " + std::to_string(count) + "\narchived " + std::to_string(archived) + "\n");
}

// ---- the mailbox ---------------------------------------------------------------------------

struct Message {
    // Both views point into Mailbox::data and stay valid only while that string is neither changed
    // nor destroyed.
    std::string_view raw;  // the whole message, separator line included
    // Everything after the blank line that ends the headers, up to the next separator.
    std::string_view body;
    std::string from, to, subject, id;
    // Stays −1 when the Date header is missing or unreadable; such messages stay in the inbox when
    // archiving.
    int64_t date = -1;
};

struct Mailbox {
    std::string data;
    std::vector<Message> messages;
    // Keys are lower-cased From values; each vector holds indices into messages in file order.
    std::unordered_map<std::string, std::vector<size_t>> bySender;
    // Keys are lower-cased, with any number of leading "Re: " removed.
    std::map<std::string, std::vector<size_t>> threads;  // by subject without "Re: "
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Open(const std::string& path, Mailbox& box)
{
    // data is read once and never changed afterward, since every Message views into it.
    box.data = Files::Read(path);
    const std::string_view all(box.data);
    // When the file does not start with a separator, any leading text is skipped up to the first
    // "\nFrom ".
    size_t at = all.rfind("From ", 0) == 0 ? 0 : all.find("\nFrom ");
    while (at != std::string_view::npos && at < all.size()) {
        // Only a position found by find points at the newline; later positions are already set
        // past it.
        if (all[at] == '\n')
            ++at;
        size_t next = all.find("\nFrom ", at);
        // end lies just past the newline before the next separator, so raw keeps the message's
        // closing blank line and consecutive messages tile the file.
        const size_t end = next == std::string_view::npos ? all.size() : next + 1;
        Message m;
        m.raw = all.substr(at, end - at);
        // Headers start after the separator line; parsing stops at the first empty line.
        size_t line = m.raw.find('\n') + 1;  // past the separator
        std::string name, value;
        // keep stores the pending header under its name matched without case. A repeated header
        // overwrites the earlier value.
        auto keep = [&] {
            const std::string key = Lower(name);
            if (key == "from")
                m.from = value;
            else if (key == "to")
                m.to = value;
            else if (key == "subject")
                m.subject = value;
            else if (key == "message-id")
                m.id = value;
            else if (key == "date")
                m.date = ParseMailDate(value);
        };
        while (line < m.raw.size()) {
            const size_t eol = m.raw.find('\n', line);
            const std::string_view text = m.raw.substr(line, (eol == std::string_view::npos ? m.raw.size() : eol) - line);
            line = eol == std::string_view::npos ? m.raw.size() : eol + 1;
            if (text.empty())
                break;
            // A continuation line is appended to the pending value, with one space in place of its
            // leading whitespace.
            if (text[0] == ' ' || text[0] == '\t') {  // a folded header goes on
                value += " " + std::string(text.substr(text.find_first_not_of(" \t")));
                continue;
            }
            if (!name.empty())
                keep();
            const size_t colon = text.find(':');
            name = std::string(text.substr(0, colon));
            // The value starts two characters past the colon, skipping ": ". A line with no colon
            // gets an empty value.
            value = colon == std::string_view::npos ? "" : std::string(text.substr(std::min(text.size(), colon + 2)));
        }
        if (!name.empty())
            keep();
        // When the headers run to the end of the message, line equals raw.size() and body is
        // empty.
        m.body = m.raw.substr(std::min(line, m.raw.size()));
        const size_t index = box.messages.size();
        box.bySender[Lower(m.from)].push_back(index);
        std::string_view topic = m.subject;
        while (topic.substr(0, 4) == "Re: ")
            topic.remove_prefix(4);
        // Threads merge "Re: X" with "X" whatever the case, so Search reports the number of
        // distinct conversations.
        box.threads[Lower(topic)].push_back(index);
        box.messages.push_back(std::move(m));
        at = next == std::string_view::npos ? next : next + 1;
    }
    if (box.messages.empty())
        throw WorkloadError(path + " holds no messages");
}

// Case-insensitive search of a lower-case needle.
bool Contains(std::string_view haystack, const std::string& needle)
{
    if (needle.empty())
        return true;
    const char first = needle[0];
    // The first letter is matched in either case as a quick filter. The remaining letters compare
    // the lower-cased haystack with the needle, so an upper-case needle can never match.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
    // i stops where the needle would run past the end, so haystack[i + k] stays in range.
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (haystack[i] != first && haystack[i] != upper)
            continue;
        size_t k = 1;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(haystack[i + k])) == static_cast<unsigned char>(needle[k]))
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

std::string Search(const Mailbox& box)
{
    struct Query {
        std::string label;
        std::string word;      // in the body, any case
        std::string sender;    // part of the sender, or empty
        std::string subject;   // part of the subject, or empty
        int64_t after = 0;
    };
    // The queries that depend on data use the middle message: its sender's domain, and up to 24
    // characters of its body's first line as a phrase.
    const Message& sample = box.messages[box.messages.size() / 2];
    const std::string domain = sample.from.substr(sample.from.find('@') + 1);
    std::string_view phrase = sample.body.substr(0, sample.body.find('\n'));
    phrase = phrase.substr(0, std::min<size_t>(phrase.size(), 24));
    // A message counts only when every non-empty field of the query matches. after = kCutoff keeps
    // mail dated from the cutoff on, which also drops messages with date −1.
    const std::vector<Query> queries = {
        {"invoice", "invoice", "", "", 0},
        {"budget from " + domain, "budget", "@" + domain, "", 0},
        {"deadline this year", "deadline", "", "", kCutoff},
        {"phrase", Lower(phrase), "", "", 0},
        {"meeting replies", "meeting", "", "re:", 0},
        {"contract", "contract", "", "", 0},
        {"sender " + sample.from, "", Lower(sample.from), "", 0},
    };
    std::string results;
    for (const Query& q : queries) {
        size_t hits = 0;
        for (const Message& m : box.messages) {
            if (q.after && m.date < q.after)
                continue;
            if (!q.sender.empty() && !Contains(m.from, q.sender))
                continue;
            if (!q.subject.empty() && !Contains(m.subject, q.subject))
                continue;
            if (!q.word.empty() && !Contains(m.body, q.word))
                continue;
            ++hits;
        }
        results += q.label + ": " + std::to_string(hits) + "\n";
    }
    // The thread and sender counts at the end show what Open indexed.
    results += "threads: " + std::to_string(box.threads.size()) + "\nsenders: " + std::to_string(box.bySender.size()) + "\n";
    return results;
}

// Deflates data into a gzip file.
void WriteGzip(const std::string& path, const std::string& data)
{
    z_stream z{};
    // 15 + 16 window bits asks zlib for a gzip header and trailer instead of a zlib one; the level
    // is 6 and the memory level 8.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw WorkloadError("zlib cannot start compressing");
    // deflateBound is the largest output for this input, so one deflate call with Z_FINISH can
    // complete the stream and must return Z_STREAM_END.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // total_out is the compressed size, and the buffer is cut to it. deflateEnd runs before the
    // error check so its state is freed either way.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw WorkloadError("zlib could not compress the archive");
    Files::Write(path, out);
}

std::string ReadGzip(const std::string& path)
{
    const std::string packed = Files::Read(path);
    z_stream z{};
    // 15 + 16 window bits accepts only a gzip stream.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        throw WorkloadError("zlib cannot start decompressing");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char buffer[1 << 16];
    int rc = Z_OK;
    // Inflates in 64 KiB steps while zlib returns Z_OK, appending whatever each step produced.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        // Z_BUF_ERROR with no input left means the data ended before the stream did. The loop
        // stops, and the Z_STREAM_END check below rejects the file.
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // Any other end, such as a data error on corrupt bytes, also fails here.
    if (rc != Z_STREAM_END)
        throw WorkloadError(path + " is not a complete gzip file");
    return out;
}

void Archive(const Mailbox& box, const std::string& archivePath, const std::string& keptPath)
{
    std::string old, kept;
    for (const Message& m : box.messages)
        (m.date >= 0 && m.date < kCutoff ? old : kept).append(m.raw.data(), m.raw.size());
    // Only the archive and the kept inbox are written; the original inbox file is left as it was.
    WriteGzip(archivePath, old);
    Files::Write(keptPath, kept);
}

void Run(Workload& w)
{
    // box is shared: Open fills it, then Search and Archive read its views into data.
    Mailbox box;
    w.Think(1500);
    w.Timed(op::MailOpen, [&] { Open(w.Path(kInbox), box); });
    w.Think(2500);
    w.Timed(op::MailSearch, [&] { Files::Write(w.Path(kResults), Search(box)); });
    w.Think(1500);
    w.Timed(op::MailArchive, [&] { Archive(box, w.Path(kArchive), w.Path(kKept)); });
}

size_t CountMessages(const std::string& mbox)
{
    // A separator counts at the very start and after every newline. Body lines that began "From "
    // were written as ">From ", so they are not counted.
    size_t count = mbox.rfind("From ", 0) == 0;
    for (size_t at = mbox.find("\nFrom "); at != std::string::npos; at = mbox.find("\nFrom ", at + 1))
        ++count;
    return count;
}

void Verify(Workload& w)
{
    long messages = -1, archived = -1;
    const std::string expected = Files::Read(w.Path(kExpected));
    // The space in the format also matches the newline between the two lines prepare wrote.
    if (std::sscanf(expected.c_str(), "messages %ld archived %ld", &messages, &archived) != 2)
        throw WorkloadError(std::string(kExpected) + " is malformed");
    const size_t inArchive = CountMessages(ReadGzip(w.Path(kArchive)));
    const size_t inKept = CountMessages(Files::Read(w.Path(kKept)));
    // Both the archived count and the total must match, so no message is lost or counted twice
    // between the two files.
    if (static_cast<long>(inArchive) != archived || static_cast<long>(inArchive + inKept) != messages)
        throw WorkloadError("the archive holds " + std::to_string(inArchive) + " messages and the inbox " +
                            std::to_string(inKept) + "; expected " + std::to_string(archived) + " of " +
                            std::to_string(messages));
    // Search's first query is "invoice", so a well-formed results file begins with its line.
    if (Files::Read(w.Path(kResults)).find("invoice: ") != 0)
        throw WorkloadError(std::string(kResults) + " is malformed");
}

}  // namespace

int main(int argc, char** argv)
{
    return Workload::Main(argc, argv, "Productivity/Mail", Prepare, Run, Verify);
}
