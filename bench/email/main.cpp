// E-mail import figures: the same hands imported by the manual import from a
// file and from one e-mail message (the hands as a base64 attachment, the
// message about 21.5 MB by default) fetched from a real POP3 server (Debian's
// dovecot on loopback, over TLS), each pass into a fresh database on the
// benchmark's server (BenchServer.h). The passes alternate (file, message,
// message, file, ...); each run prints its seconds and its client CPU time
// (every thread of this program, steadier on a busy machine than the
// seconds; the server's work is not in it) and, apart from any
// import, the message's download and its split and decoding; then the
// medians, the ranges and the same-run ratio message / file, against the aim
// of at most 2.
//
//   bench_email [--hands N] [--runs N] [--seed S]
//
// --hands sets the synthetic six-handed cash hands of the message (10,200,
// a message of about 21.5 MB), --runs the number of pairs of passes (3).

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "../import/BenchImport.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "DovecotServer.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/FileUtil.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/Mail.h"
#include "Import/MailBox.h"
#include "Sites/SiteRegistration.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of the corpus in name order, lines ending in CR LF.
std::string corpusText(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& file : files) {
        for (char c : readAll(file)) {
            if (c == '\r')
                continue;
            if (c == '\n')
                text += '\r';
            text += c;
        }
        text += "\r\n";
    }
    return text;
}

std::string base64Lines(const std::string& bytes)
{
    const std::string encoded = wxBase64Encode(Buffer(static_cast<int>(bytes.size()), bytes.data())).ToStdString();
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (size_t i = 0; i < encoded.size(); i += 76)
        out += encoded.substr(i, 76) + "\r\n";
    return out;
}

// The CPU time of every thread of this process so far (the server's
// processes not included).
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Pass
{
    double seconds = -1;
    double cpu = 0;
    int hands = 0;
    int errors = 0;
};

// A fresh database entered in the options under its own entry and made the
// active one.
bool freshDatabase(const wxString& name, const wxString& entry)
{
    const BenchDatabase bench(name);
    wxString error;
    if (!bench.create(error)) {
        fprintf(stderr, "cannot create database %s: %s\n", name.utf8_string().c_str(), error.utf8_string().c_str());
        return false;
    }
    bench.enter(entry);
    if (!BenchDatabase::activate(entry)) {
        fprintf(stderr, "cannot open database %s\n", name.utf8_string().c_str());
        return false;
    }
    return true;
}

// Waits for the run begun at start; its messages are taken and dropped.
Pass finish(Clock::time_point start, double cpuStart)
{
    Pass pass;
    for (;;) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
            if (kinds.access(i) == ImportManual::status_error)
                fprintf(stderr, "  %s\n", texts.access(i).utf8_string().c_str());
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning() && texts.getSize() == 0)
            break;
        wxMilliSleep(1);
    }
    pass.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    pass.cpu = cpuSeconds() - cpuStart;
    pass.hands = ImportManual::inst()->getCurrentHands();
    pass.errors = ImportManual::inst()->getErrorCount();
    return pass;
}

Pass importFile(const wxString& path)
{
    Array<wxString> files;
    files.append(path);
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    if (ImportManual::inst()->startImportingFiles(files, false) != wxOK)
        return Pass();
    return finish(start, cpu);
}

Pass importMessage(const pop3test::DovecotServer& server)
{
    SmartPointer<MailBox> box = new MailBox;
    wxString error;
    if (!box->connect("localhost", server.tlsPort, pop3test::DovecotServer::kUser, pop3test::DovecotServer::kPassword,
                      true, error) ||
        !box->refresh(error) || box->getMessageCount() != 1) {
        fprintf(stderr, "the mailbox cannot be read: %s\n", error.utf8_string().c_str());
        return Pass();
    }
    Array<int> first;
    first.append(0);
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    if (ImportManual::inst()->startImportingEmails(box, first, false) != wxOK)
        return Pass();
    box = SmartPointer<MailBox>();
    return finish(start, cpu);
}

// A download outside an import: always running, never paused.
class Downloading : public MailBox::ImportState
{
public:
    bool isRunning() override { return true; }
    bool isPaused() override { return false; }
    bool isStopRequested() override { return false; }
    void addInfo(const wxString&) override {}
};

// The message's own steps, apart from the import: its download, then its
// split into parts and the decoding of the attachment.
void timeSteps(const pop3test::DovecotServer& server, size_t bytes)
{
    Downloading downloading;
    MailBox::setImportStateForTests(&downloading);
    MailBox box;
    wxString error;
    if (box.connect("localhost", server.tlsPort, pop3test::DovecotServer::kUser, pop3test::DovecotServer::kPassword,
                    true, error) &&
        box.refresh(error)) {
        auto start = Clock::now();
        const wxString text = box.getMessage(0, error);
        const double download = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        Mail mail;
        mail.load(text);
        int decoded = 0;
        for (int i = 0; i < mail.getSectionCount(); ++i)
            decoded += mail.getSection(i)->getDecodedData().getSize();
        const double split = std::chrono::duration<double>(Clock::now() - start).count();
        printf("  download %.2f s (%.0f MB/s), split and decode %.2f s (%d bytes)\n", download,
               bytes / 1e6 / download, split, decoded);
    }
    MailBox::setImportStateForTests(nullptr);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printFigures(const char* title, const std::vector<double>& values, const char* unit)
{
    printf("  %-22s median %.2f%s, range %.2f%s to %.2f%s\n", title, median(values), unit,
           *std::min_element(values.begin(), values.end()), unit, *std::max_element(values.begin(), values.end()),
           unit);
}

} // namespace

int main(int argc, char** argv)
{
    // The heap settings Vantrel starts with, so that the import is measured
    // as the program runs it.
    bulk::keepFreedMemory();
    registerCoreServices();
    int hands = 10200;
    int runs = 3;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(strtoul(argv[++i], nullptr, 10));
        else {
            fprintf(stderr, "usage: bench_email [--hands N] [--runs N] [--seed S]\n");
            return 2;
        }
    }
    if (hands < 1 || runs < 1) {
        fprintf(stderr, "usage: bench_email [--hands N] [--runs N] [--seed S]\n");
        return 2;
    }
    if (!pop3test::dovecotInstalled()) {
        fprintf(stderr, "dovecot is not installed (scripts/bootstrap installs dovecot-pop3d)\n");
        return 1;
    }
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;

    // Settings of this run only, in a folder of its own.
    const BenchHome home("/tmp/vl_bench_emailXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
    Options::Initialize();
    ImportOptions::moveProcessedFiles(false);
    // The confirmation of an e-mail import answers OK without a window.
    vlxSetMessageBoxLogOnly(true);
    registerSiteInterfaces();

    const std::string corpus = std::string(home.path()) + "/corpus";
    std::filesystem::create_directories(corpus);
    const SyntheticTotals totals = writeSyntheticCorpus(corpus, hands, seed);
    const std::string text = corpusText(corpus);
    const std::string filePath = std::string(home.path()) + "/hands.txt";
    std::ofstream(filePath, std::ios::binary) << text;
    const std::string message = "From: Hero <hero@example.com>\r\nTo: hero@example.com\r\nSubject: Hands\r\n"
                                "Date: Wed, 16 Dec 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
                                "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n"
                                "--=_b\r\nContent-Type: text/plain\r\n\r\nMy hands of today.\r\n"
                                "--=_b\r\nContent-Type: text/plain; name=\"hands.txt\"\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(text) + "--=_b--\r\n";
    // The server's folder is its own: its processes (dovecot's user, when
    // run as root) read it, not the settings folder of this run.
    char serverRoot[] = "/tmp/vl_bench_email_popXXXXXX";
    if (!mkdtemp(serverRoot))
        return 1;
    pop3test::DovecotServer server(serverRoot);
    if (!server.failure().empty()) {
        fprintf(stderr, "%s\n", server.failure().c_str());
        return 1;
    }
    server.deliver("1.hands", message);
    printf("input: %d synthetic hands (seed %u), %.1f MB as a file, a message of %.1f MB (%zu lines) with them as "
           "a base64 attachment\n",
           totals.hands, seed, text.size() / 1e6, message.size() / 1e6,
           static_cast<size_t>(std::count(message.begin(), message.end(), '\n')));

    // The server's first reading of the message (its index, its sizes) is
    // not the import's: it is done before the passes.
    printf("the message's own steps, first download:\n");
    timeSteps(server, message.size());
    std::vector<double> fileSeconds, mailSeconds, ratios, cpuRatios;
    std::vector<wxString> databases;
    bool sound = true;
    for (int run = 0; run < runs; ++run) {
        Pass file, mail;
        // Alternated, so that neither kind always comes first.
        for (int k = 0; k < 2; ++k) {
            const bool mailFirst = run % 2 == 1;
            const bool isMail = (k == 0) == mailFirst;
            const wxString name = wxString::Format("vl_bench_email_%d_%d_%s", static_cast<int>(getpid()), run,
                                                   isMail ? "mail" : "file");
            databases.push_back(name);
            if (!freshDatabase(name, name))
                return 1;
            (isMail ? mail : file) = isMail ? importMessage(server) : importFile(wxString::FromUTF8(filePath));
        }
        printf("run %d: file %.2f s (%d hands, client CPU %.2f s), message %.2f s (%d hands, client CPU %.2f s), "
               "message / file %.2f (client CPU %.2f)\n",
               run + 1, file.seconds, file.hands, file.cpu, mail.seconds, mail.hands, mail.cpu,
               mail.seconds / file.seconds, mail.cpu / file.cpu);
        sound = sound && file.seconds > 0 && mail.seconds > 0 && file.hands == totals.hands &&
                mail.hands == totals.hands && file.errors == 0 && mail.errors == 0;
        timeSteps(server, message.size());
        fileSeconds.push_back(file.seconds);
        mailSeconds.push_back(mail.seconds);
        ratios.push_back(mail.seconds / file.seconds);
        cpuRatios.push_back(mail.cpu / file.cpu);
    }
    printf("%d runs\n", runs);
    printFigures("file import:", fileSeconds, " s");
    printFigures("message import:", mailSeconds, " s");
    printFigures("message / file:", ratios, "");
    printFigures("client CPU, m / f:", cpuRatios, "");
    printf("  aim: message / file at most 2: %s\n", median(ratios) <= 2 ? "met" : "not met");
    if (!sound)
        printf("  a pass did not store every hand, or had errors\n");

    for (const wxString& name : databases) {
        wxString error;
        if (!ConnectionManager::inst()->destroyDatabase(name, error))
            fprintf(stderr, "cannot drop database %s: %s\n", name.utf8_string().c_str(), error.utf8_string().c_str());
    }
    std::filesystem::remove_all(serverRoot);
    return sound ? 0 : 1;
}
