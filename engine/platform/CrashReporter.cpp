/*
 * Prepares the report path and the application id in static buffers at start-up, so both are ready
 * when a handler runs. Start installs the handlers once; after that a terminate call or, outside
 * address-sanitizer builds, a fatal signal goes through WriteReport before the process ends.
 */
#include "engine/platform/CrashReporter.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include "engine/platform/Platform.h"

namespace Engine {
namespace {
char g_path[1024] = {};
char g_appId[128] = {};
bool g_started = false;

void WriteReport(const char* reason) {
    int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    auto put = [fd](const char* s) { (void)!write(fd, s, strlen(s)); };
    put("application: ");
    put(g_appId);
    put("\nbuild: " __DATE__ " " __TIME__ "\nreason: ");
    put(reason);
    put("\nbacktrace:\n");
#ifndef __EMSCRIPTEN__  // the browser's console shows the stack of a failure
    void* frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
#endif
    close(fd);
}

[[maybe_unused]] void OnSignal(int sig) {  // unused when the sanitizers handle signals
    WriteReport(strsignal(sig));
    // The default action has to be back before the signal is raised again: the process then ends
    // by that signal, and raise does not lead back here.
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnTerminate() {
    WriteReport("unhandled exception");
    std::abort();
}
}  // namespace

void CrashReporter::SetFolder(const std::string& folder) {
    // Folder and file name are joined as they are, so folder must end with a separator: "/data/"
    // at time 1000 gives "/data/crash-1000.txt".
    std::snprintf(g_path, sizeof g_path, "%scrash-%ld.txt", folder.c_str(), long(std::time(nullptr)));
}

void CrashReporter::Start(const std::string& appId) {
    if (g_started) return;
    g_started = true;
    std::snprintf(g_appId, sizeof g_appId, "%s", appId.c_str());
    if (!g_path[0]) {
        Platform* p = GetPlatform();
        SetFolder(p ? p->DataFolder() : std::string("./"));
    }
    std::set_terminate(OnTerminate);
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own reports are more useful than ours.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, OnSignal);
#endif
}

}  // namespace Engine
